#include "mpeg/MpegHeader.h"

#include "mpeg/FrameSearch.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Strings.h"
#include "tags/Records.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <exception>

namespace zr {

void CMpgHeader::reset()
{
    *this = CMpgHeader();
}

void CMpgHeader::Analyse(const QString& path)
{
    reset();
    if (!text::hasMp3Extension(path))
        return;
    m_path = path;
    std::int64_t size = -1;
    try {
        const File file(path, File::Mode::Read);
        size = file.size();
        unsigned char head[10];
        const std::int64_t tagSize
            = file.readUpTo(0, head, sizeof head) == sizeof head ? id3v2TagSizeFromHeader(head) : 0;
        Analyse(file, size, tagSize);
        return;
    } catch (const std::exception&) {
    }
    // The file could not be opened or read: no audio, but its size is still
    // shown when the file system knows it.
    m_headerPosition = -1;
    if (size >= 0) {
        m_fileSize = size;
        return;
    }
    try {
        m_fileSize = FileStatus::read(path).size;
    } catch (const std::exception&) {
        m_fileSize = 0;
    }
}

void CMpgHeader::Analyse(const File& file, std::int64_t fileSize, std::int64_t leadingTagSize, const QByteArray& prefix)
{
    reset();
    m_path = file.path();
    m_fileSize = fileSize > 0 ? fileSize : 0;

    const FirstFrame first = findFirstFrame(file, m_fileSize, leadingTagSize > 0 ? leadingTagSize : 0, prefix);
    if (!first.found())
        return;
    m_headerPosition = first.position;
    m_header = first.header;
    m_vbrKind = first.vbr.kind;
    // A VBR header whose frame count is 0, or so large that the average
    // comes out below 1 kbps (or beyond any bitrate), says nothing usable
    // about the bitrate. Such a file is shown as a constant-bitrate one
    // (table bitrate, frame count from the size), so the play length never
    // divides by zero.
    if (first.vbr.found() && first.vbr.frames > 0) {
        m_vbrFrames = first.vbr.frames;
        m_vbr = true;
        if (averageBitrate(m_vbrFrames) == 0) {
            m_vbr = false;
            m_vbrFrames = 0;
        }
    }
}

int CMpgHeader::SampleRate() const
{
    return HasAudio() ? m_header.sampleRate() : 0;
}

std::int64_t CMpgHeader::averageBitrate(std::uint32_t frames) const
{
    if (!HasAudio() || frames == 0)
        return 0;
    // Bytes per frame pass through single precision, as they always have;
    // the rest is double.
    const float bytesPerFrame = float(double(audioBytes()) / frames);
    const double kbps
        = double(m_header.sampleRate()) * double(bytesPerFrame) / (m_header.bytesPerFrameFactor() * 1000.0);
    if (!(kbps >= 1.0) || kbps > double(INT_MAX))
        return 0;
    return std::int64_t(kbps);
}

std::int64_t CMpgHeader::Bitrate() const
{
    if (!HasAudio())
        return 0;
    return m_vbr ? averageBitrate(m_vbrFrames) : m_header.tableBitrate();
}

std::int64_t CMpgHeader::FrameLength() const
{
    return HasAudio() ? m_header.frameLength(Bitrate()) : 0;
}

std::int64_t CMpgHeader::FrameCount() const
{
    if (!HasAudio())
        return 0;
    if (m_vbr)
        return m_vbrFrames;
    const std::int64_t length = FrameLength();
    return length == 0 ? 0 : audioBytes() / length;
}

std::int64_t CMpgHeader::LengthSeconds() const
{
    const std::int64_t kbps = Bitrate();
    return kbps == 0 ? 0 : audioBytes() * 8 / (kbps * 1000);
}

void CMpgHeader::BuildTexts(structszMpgHeader& out) const
{
    out = structszMpgHeader();
    out.fileSize = m_fileSize;
    if (!HasAudio())
        return;
    out.headerPosition = m_headerPosition;
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    out.lengthSeconds = std::int32_t(std::clamp<std::int64_t>(LengthSeconds(), -most - 1, most));
    out.versionBits = std::uint8_t(m_header.versionBits());
    out.layerBits = std::uint8_t(m_header.layerBits());
    out.bitrate = std::int32_t(std::clamp<std::int64_t>(Bitrate(), -most - 1, most));
    out.vbr = m_vbr;
    out.frames = FrameCount();
    out.sampleRate = SampleRate();
    out.channelMode = std::uint8_t(m_header.channelMode());
    out.crc = m_header.hasCrc();
    out.copyright = m_header.copyright();
    out.original = m_header.original();
    out.emphasis = std::uint8_t(m_header.emphasis());
}

} // namespace zr
