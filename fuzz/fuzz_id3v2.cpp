// The leading ID3v2 tag: our pre-parser (every version, 2.4 conversion,
// unsynchronisation, compression) and id3lib's parse of the frames we read.
#include "FuzzSupport.h"

#include "tags/Id3v2Tag.h"

using namespace zr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray region = fuzz::bytesOf(data, size);
    const Id3v2Tag tag = Id3v2Tag::fromRegion(region);

    if (tag.hadTag()) {
        ZR_FUZZ_CHECK(tag.regionSize() >= id3v2::kHeaderSize);
        ZR_FUZZ_CHECK(tag.majorVersion() >= 2 && tag.majorVersion() <= 4);
    } else {
        ZR_FUZZ_CHECK(tag.frames().isEmpty());
    }
    for (const Id3v2Frame& f : tag.frames()) {
        ZR_FUZZ_CHECK(f.id.size() == 4 && id3v2::isFrameId(f.id.constData(), 4));
        ZR_FUZZ_CHECK(!f.data.isEmpty());
    }

    structID3v2x row;
    tag.readRow(row, false);
    ZR_FUZZ_CHECK(row.noTag == (tag.hadTag() ? 0 : 1));
    (void)tag.lyrics();
    for (int type : { 0, 3 })
        (void)tag.picture(type);

    // The frames as we would write them read back as the same frames. A
    // frame kept as stored (one that cannot be decoded) is written back as
    // it was, so it may bring back its own problem, but never a new one.
    if (!tag.frames().isEmpty()) {
        const Id3v2TagImage again = id3v2::parse(id3v2::renderTag(tag.frames(), 0));
        for (const QString& problem : again.problems)
            ZR_FUZZ_CHECK(tag.problems().contains(problem));
        // A frame that holds nothing (one byte, at most a text encoding) is
        // passed over when read back, by us as by other readers.
        QList<Id3v2Frame> holding = tag.frames();
        holding.removeIf([](const Id3v2Frame& f) { return f.data.size() <= 1; });
        ZR_FUZZ_CHECK(again.frames == holding);
    }
    return 0;
}
