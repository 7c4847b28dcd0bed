// The MPEG analysis over any bytes: the first-frame search, the VBR headers
// and the display texts. Input: two bytes for where the search starts (a
// leading tag's size, up to 64 KiB), then the file.
#include "FuzzSupport.h"

#include "mpeg/MpegHeader.h"
#include "platform/File.h"
#include "tags/Records.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace zr;

namespace {

// One file in memory-backed storage, rewritten for every input.
const QString& scratchPath()
{
    static const QString path = [] {
        char name[] = "/dev/shm/zr-fuzz-mpeg-XXXXXX.mp3";
        int fd = ::mkstemps(name, 4);
        if (fd < 0) {
            std::string fallback = "/tmp/zr-fuzz-mpeg-XXXXXX.mp3";
            fd = ::mkstemps(fallback.data(), 4);
            ::close(fd);
            return QString::fromLocal8Bit(fallback.c_str());
        }
        ::close(fd);
        return QString::fromLocal8Bit(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::int64_t start = (std::int64_t(data[0]) << 8) | data[1];
    const QByteArray bytes = fuzz::bytesOf(data + 2, size - 2);
    const QString& path = scratchPath();
    {
        const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_TRUNC);
        ZR_FUZZ_CHECK(fd >= 0);
        ZR_FUZZ_CHECK(::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size());
        ::close(fd);
    }
    const File file(path, File::Mode::Read);

    CMpgHeader plain;
    plain.Analyse(file, bytes.size(), start);
    structszMpgHeader a;
    plain.BuildTexts(a);

    // The bytes the caller has read already must change nothing.
    CMpgHeader withPrefix;
    withPrefix.Analyse(file, bytes.size(), start, bytes.left(qsizetype(size % (bytes.size() + 1))));
    structszMpgHeader b;
    withPrefix.BuildTexts(b);
    ZR_FUZZ_CHECK(a == b);

    ZR_FUZZ_CHECK(a.fileSize == bytes.size());
    if (a.hasAudio()) {
        ZR_FUZZ_CHECK(a.headerPosition >= start && a.headerPosition < bytes.size());
        ZR_FUZZ_CHECK(uchar(bytes[qsizetype(a.headerPosition)]) == 0xFF);
        ZR_FUZZ_CHECK(a.frames >= 0 && a.lengthSeconds >= 0 && a.bitrate > 0 && a.sampleRate > 0);
    }
    for (int i = 0; i < structszMpgHeader::TextCount; ++i)
        ZR_FUZZ_CHECK(!a.text(i).isEmpty());
    return 0;
}
