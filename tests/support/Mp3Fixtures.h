#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Builders for MP3 file bytes. Every test makes its files from these, so that
// no sample file from elsewhere is needed.
namespace zr::test {

// One MPEG audio frame header. Versions by their header bits: 3 MPEG 1,
// 2 MPEG 2, 0 MPEG 2.5. Layers by their number (1, 2, 3).
struct MpegFrameLayout {
    int versionBits = 3;
    int layer = 3;
    int bitrateKbps = 128;
    int sampleRate = 44100;
    int channelMode = 0; // 0 Stereo, 1 Joint Stereo, 2 Dual Channel, 3 Mono
    bool padding = false;
    bool crc = false; // protection bit 0
    bool copyright = false;
    bool original = false;
    int emphasis = 0;
};

// The four header bytes (bitrate and sample rate must be valid for the
// version and layer).
std::uint32_t mpegHeader(const MpegFrameLayout& spec);

// The standard frame length in bytes for the spec.
int mpegFrameLength(const MpegFrameLayout& spec);

// One frame: the header and a payload of zero bytes, of the standard length.
QByteArray mpegFrame(const MpegFrameLayout& spec);

// `count` frames in a row.
QByteArray mpegStream(const MpegFrameLayout& spec, int count);

// The size of the side information of a Layer III frame: where a Xing
// header starts, counted from the end of the 4 header bytes (MPEG 1: 32,
// mono 17; MPEG 2 and 2.5: 17, mono 9).
int mpegSideInfoSize(const MpegFrameLayout& spec);

// A first frame of the spec's length that carries a VBR header with a frame
// count: "Xing" (flags 1: frame count only) after the side information, or
// Fraunhofer's "VBRI" (version 1) 32 bytes after the frame header.
QByteArray xingFrame(const MpegFrameLayout& spec, std::uint32_t frameCount);
QByteArray vbriFrame(const MpegFrameLayout& spec, std::uint32_t frameCount);

// An ID3v2 tag of exactly `totalSize` bytes (at least 10; at least 20 with a
// footer): a version 2.3 header and zero padding, or with `v24Footer` a
// version 2.4 header with the footer flag, padding and the 10-byte footer.
QByteArray id3v2EmptyTag(int totalSize, bool v24Footer = false);

// A 128-byte ID3v1 block ("TAG", fields padded with zero bytes). When
// `v11` is true the comment has 28 bytes, a zero byte and the track byte.
struct Id3v1Layout {
    QByteArray title, artist, album, year, comment;
    int track = 0;
    int genre = 12;
    bool v11 = true;
};
QByteArray id3v1Block(const Id3v1Layout& spec);
// A block with only a title.
QByteArray id3v1Titled(const QByteArray& title);

} // namespace zr::test
