// The row read from only the frames it shows (what loading a file whose tag
// is larger than the first read uses) against the reading of the whole tag:
// wherever the walk takes a tag, the texts, the flags and the damaged status
// are those of the whole tag. The last input byte chooses how much of the
// file counts as read first.
#include "FuzzSupport.h"

#include "tags/Id3v2Tag.h"
#include "tags/ShownFrames.h"

#include <algorithm>
#include <cstring>

using namespace zr;

namespace {

class MemoryBytes : public ByteSource {
public:
    explicit MemoryBytes(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    std::int64_t readAt(std::int64_t offset, char* to, std::int64_t n) const override
    {
        const std::int64_t got = std::max<std::int64_t>(0, std::min<std::int64_t>(n, m_bytes.size() - offset));
        if (got > 0)
            memcpy(to, m_bytes.constData() + offset, size_t(got));
        return got;
    }

private:
    QByteArray m_bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray file = fuzz::bytesOf(data, size - 1);
    const qsizetype head = 10 + data[size - 1] % 200;
    const MemoryBytes source(file);
    const auto shown = readShownFrames(source, file.left(head), file.size());
    if (!shown)
        return 0;
    structID3v2x fast;
    const bool fastDamaged = shown->readRow(fast, false);
    const std::int64_t declared = id3v2::tagSizeFromHeader(data, std::int64_t(size - 1));
    ZR_FUZZ_CHECK(declared > 0 && declared <= file.size());
    const Id3v2Tag whole = Id3v2Tag::fromRegion(file.left(qsizetype(declared)));
    structID3v2x slow;
    whole.readRow(slow, false);
    ZR_FUZZ_CHECK(fastDamaged == !whole.problems().isEmpty());
    ZR_FUZZ_CHECK_TEXT(fast.title, slow.title);
    ZR_FUZZ_CHECK_TEXT(fast.artist, slow.artist);
    ZR_FUZZ_CHECK_TEXT(fast.album, slow.album);
    ZR_FUZZ_CHECK_TEXT(fast.year, slow.year);
    ZR_FUZZ_CHECK_TEXT(fast.comment, slow.comment);
    ZR_FUZZ_CHECK_TEXT(fast.track, slow.track);
    ZR_FUZZ_CHECK_TEXT(fast.genre, slow.genre);
    ZR_FUZZ_CHECK(fast.noLyrics == slow.noLyrics);
    ZR_FUZZ_CHECK(fast.noPicture == slow.noPicture);
    ZR_FUZZ_CHECK(fast.noTag == slow.noTag);
    return 0;
}
