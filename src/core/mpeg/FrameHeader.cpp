#include "mpeg/FrameHeader.h"

#include <cmath>

namespace zr {

bool MpegFrameHeader::isValid() const
{
    return (m_bits & 0xFFE00000u) == 0xFFE00000u && versionBits() != VersionReserved && layerBits() != LayerReserved
        && bitrateIndex() != 0 && bitrateIndex() != 15 && sampleRateIndex() != 3 && emphasis() != 2;
}

int MpegFrameHeader::sampleRate() const
{
    const int index = sampleRateIndex();
    return index < 3 ? mpeg::kSampleRates[versionBits()][index] : 0;
}

int MpegFrameHeader::tableBitrate() const
{
    return mpeg::kBitrates[(m_bits >> 19) & 1][layerBits()][bitrateIndex()];
}

std::int64_t MpegFrameHeader::frameLength(std::int64_t bitrateKbps) const
{
    const int rate = sampleRate();
    if (rate == 0)
        return 0;
    // Double arithmetic in this order, truncated: the lengths (and so the
    // frame counts) must come out exactly as they always have.
    const double perSample = double(bitrateKbps) * 1000.0 / rate;
    // A Layer I frame is a whole number of 4-byte slots: the slot count is
    // truncated before it is multiplied, or frames at 44.1 kHz (whose slot
    // counts are fractions) would be measured wrong and never found.
    if (layerBits() == Layer1)
        return (std::int64_t(perSample * 12) + padding()) * 4;
    // A Layer III frame of MPEG 2 and 2.5 holds 576 samples, half of the
    // 1152 of the other layers, hence half the factor; Layer II keeps 1152.
    const int factor = (layerBits() == Layer3 && !isMpeg1()) ? 72 : 144;
    return std::int64_t(perSample * factor + padding());
}

double MpegFrameHeader::bytesPerFrameFactor() const
{
    // 384 samples of 4-byte slots: 48 bytes per kbps and kHz, the same
    // factor the frame length uses.
    if (layerBits() == Layer1)
        return 48.0;
    return (layerBits() == Layer3 && !isMpeg1()) ? 72.0 : 144.0;
}

int MpegFrameHeader::xingOffset() const
{
    if (isMpeg1())
        return isMono() ? 17 : 32;
    return isMono() ? 9 : 17;
}

} // namespace zr
