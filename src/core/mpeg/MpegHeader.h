#pragma once

#include "mpeg/FrameHeader.h"
#include "mpeg/LeadingTag.h"
#include "mpeg/VbrHeader.h"

#include <QString>
#include <cstdint>

namespace zr {

class File;
struct structszMpgHeader;

// The MPEG facts of one file: finds the first audio frame behind the leading
// ID3v2 tag, decodes its header and a Xing or VBRI header, and derives
// bitrate, frame length, frame count and play length. Lives on the stack for
// one file. Never throws: a file that is missing, unreadable or holds no
// audio gives header position -1.
class CMpgHeader {
public:
    CMpgHeader() = default;
    virtual ~CMpgHeader() = default;
    CMpgHeader(const CMpgHeader&) = default;
    CMpgHeader& operator=(const CMpgHeader&) = default;

    // Analyses the file at `path`; the leading tag size comes from the file's
    // first 10 bytes. A path without a ".mp3" ending (any case) is left alone
    // and shows the texts of a file without audio.
    void Analyse(const QString& path);
    // The same over a file the caller has opened, with the size and leading
    // tag size it knows already.
    // `prefix` holds the file's first bytes when the caller has read them.
    void Analyse(const File& file, std::int64_t fileSize, std::int64_t leadingTagSize, const QByteArray& prefix = {});

    // Fills the MPEG record; its text() formats the thirteen texts.
    void BuildTexts(structszMpgHeader& out) const;

    // Derived values, from the first frame's header and the file size taken
    // when the file was analysed.
    const QString& Path() const { return m_path; }
    std::int64_t FileSize() const { return m_fileSize; }
    std::int64_t HeaderPosition() const { return m_headerPosition; }
    bool HasAudio() const { return m_headerPosition >= 0; }
    const MpegFrameHeader& Header() const { return m_header; }
    bool IsVbr() const { return m_vbr; }
    // The frame count of the VBR header; -1 when the file is not shown as VBR.
    std::int64_t XingFrameCount() const { return m_vbr ? std::int64_t(m_vbrFrames) : -1; }
    // The VBR header found in the first frame, also one whose frame count was
    // not usable.
    VbrHeader::Kind VbrHeaderKind() const { return m_vbrKind; }

    int SampleRate() const;
    // kbps: the table's, or for a VBR file the average over the audio.
    std::int64_t Bitrate() const;
    std::int64_t FrameLength() const;
    std::int64_t FrameCount() const;
    std::int64_t LengthSeconds() const;

private:
    void reset();
    std::int64_t audioBytes() const { return m_fileSize - m_headerPosition; }
    // The average bitrate over `frames` frames; 0 when it is not a usable
    // number of kbps.
    std::int64_t averageBitrate(std::uint32_t frames) const;

    QString m_path;
    std::int64_t m_fileSize = 0;
    std::int64_t m_headerPosition = -1;
    MpegFrameHeader m_header;
    bool m_vbr = false;
    std::uint32_t m_vbrFrames = 0;
    VbrHeader::Kind m_vbrKind = VbrHeader::Kind::None;
};

} // namespace zr
