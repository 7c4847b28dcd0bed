// The scan of the end of a file for an ID3v1 block, Lyrics3, APE and
// MusicMatch tags.
// Input: one byte for where the leading tag ends, one for how much of the
// end is handed over at first, then the file.
#include "FuzzSupport.h"

#include "platform/FileException.h"
#include "tags/TailTags.h"

using namespace zr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray file = fuzz::bytesOf(data + 2, size - 2);
    const std::int64_t fileSize = file.size();
    const std::int64_t leadingEnd = fileSize * data[0] / 255 / 4; // the first quarter at most
    const std::int64_t given = std::min<std::int64_t>(fileSize, std::int64_t(data[1]) * 16);
    std::int64_t readBytes = 0;
    const RangeReader read = [&](std::int64_t offset, std::int64_t n) {
        // Every read stays inside the file, as the real reader requires.
        ZR_FUZZ_CHECK(offset >= 0 && n >= 0 && offset + n <= fileSize);
        readBytes += n;
        return file.mid(qsizetype(offset), qsizetype(n));
    };
    const TailTags t = scanTailTags(fileSize, leadingEnd, file.right(qsizetype(given)), read);

    ZR_FUZZ_CHECK(readBytes <= fileSize);
    if (t.hasId3v1) {
        ZR_FUZZ_CHECK(t.id3v1Offset == fileSize - 128);
        ZR_FUZZ_CHECK(file.mid(qsizetype(t.id3v1Offset), 3) == "TAG");
    }
    if (t.appendedStart >= 0) {
        // Appended tags lie between the leading tag and the ID3v1 block.
        ZR_FUZZ_CHECK(t.appendedStart >= leadingEnd);
        ZR_FUZZ_CHECK(t.appendedStart < t.appendedEnd);
        ZR_FUZZ_CHECK(t.appendedEnd == (t.hasId3v1 ? t.id3v1Offset : fileSize));
        ZR_FUZZ_CHECK(t.lyrics3Version != 0 || t.hasApe || t.hasMusicMatch);
    } else {
        ZR_FUZZ_CHECK(t.appendedBytes() == 0 && t.lyrics3Version == 0 && !t.hasApe && !t.hasMusicMatch);
    }
    return 0;
}
