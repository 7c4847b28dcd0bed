#pragma once

#include <cstdint>

namespace zr {

// The standard MPEG audio tables, indexed the way the frame header stores
// its fields.
namespace mpeg {

// Sample rate in Hz by version bits (0 MPEG 2.5, 1 reserved, 2 MPEG 2,
// 3 MPEG 1) and sample-rate index 0 to 2.
inline constexpr int kSampleRates[4][3] = {
    { 11025, 12000, 8000 },
    { 0, 0, 0 },
    { 22050, 24000, 16000 },
    { 44100, 48000, 32000 },
};

// Bitrate in kbps by header bit 19 (set for MPEG 1; MPEG 2.5 shares the MPEG 2
// rows), layer bits (1 Layer III, 2 Layer II, 3 Layer I) and bitrate index.
inline constexpr int kBitrates[2][4][16] = {
    {
        {},
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 },
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 },
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0 },
    },
    {
        {},
        { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 },
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 },
        { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0 },
    },
};

} // namespace mpeg

// One 32-bit MPEG audio frame header, first file byte most significant.
class MpegFrameHeader {
public:
    enum VersionBits { Mpeg25 = 0, VersionReserved = 1, Mpeg2 = 2, Mpeg1 = 3 };
    enum LayerBits { LayerReserved = 0, Layer3 = 1, Layer2 = 2, Layer1 = 3 };

    constexpr MpegFrameHeader() = default;
    constexpr explicit MpegFrameHeader(std::uint32_t bits)
        : m_bits(bits)
    {
    }
    // The header from four bytes in file order.
    static MpegFrameHeader fromBytes(const unsigned char* p)
    {
        return MpegFrameHeader(
            (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3]);
    }

    std::uint32_t bits() const { return m_bits; }
    int versionBits() const { return int(m_bits >> 19) & 3; }
    int layerBits() const { return int(m_bits >> 17) & 3; }
    int layerNumber() const { return 4 - layerBits(); }
    bool hasCrc() const { return ((m_bits >> 16) & 1) == 0; }
    int bitrateIndex() const { return int(m_bits >> 12) & 15; }
    int sampleRateIndex() const { return int(m_bits >> 10) & 3; }
    int padding() const { return int(m_bits >> 9) & 1; }
    int channelMode() const { return int(m_bits >> 6) & 3; }
    bool isMono() const { return channelMode() == 3; }
    bool copyright() const { return (m_bits >> 3) & 1; }
    bool original() const { return (m_bits >> 2) & 1; }
    int emphasis() const { return int(m_bits) & 3; }
    bool isMpeg1() const { return versionBits() == Mpeg1; }

    // Sync bits all set, and no reserved or forbidden value in version,
    // layer, bitrate index, sample-rate index or emphasis.
    bool isValid() const;

    // Hz; 0 for the reserved index.
    int sampleRate() const;
    // kbps from the bitrate table; 0 for the free and bad indices.
    int tableBitrate() const;

    // Frame length in bytes at a bitrate in kbps (the table's, or a VBR
    // average); 0 when the sample rate is unknown.
    std::int64_t frameLength(std::int64_t bitrateKbps) const;

    // The factor c of bitrate = sample rate × bytes per frame / (c × 1000).
    double bytesPerFrameFactor() const;

    // Where a Xing header may start, counted from the end of the 4 header
    // bytes (the size of the side information).
    int xingOffset() const;

    bool operator==(const MpegFrameHeader&) const = default;

private:
    std::uint32_t m_bits = 0;
};

} // namespace zr
