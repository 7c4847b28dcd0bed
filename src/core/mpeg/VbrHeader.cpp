/*
 * Reads the frame count from which CMpgHeader averages the bitrate; without a match the result
 * keeps kind None and 0 frames.
 */
#include "mpeg/VbrHeader.h"

#include <cstring>

namespace zr {

namespace {

constexpr std::size_t kVbriOffset = 4 + 32;
constexpr std::size_t kVbriFramesOffset = 14;

std::uint32_t bigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

} // namespace

VbrHeader readVbrHeader(const MpegFrameHeader& header, const unsigned char* frame, std::size_t available)
{
    VbrHeader result;
    // For MPEG 1 stereo this is 4 + 32 = 36, which puts the count at bytes 44 to 47.
    const std::size_t xing = 4 + std::size_t(header.xingOffset());
    if (available >= xing + 12 && std::memcmp(frame + xing, "Xing", 4) == 0) {
        result.kind = VbrHeader::Kind::Xing;
        result.frames = bigEndian32(frame + xing + 8);
        return result;
    }
    // Needs 36 + 14 + 4 = 54 bytes, more than the 48 at most of the Xing test, hence its own
    // check.
    if (available >= kVbriOffset + kVbriFramesOffset + 4 && std::memcmp(frame + kVbriOffset, "VBRI", 4) == 0) {
        result.kind = VbrHeader::Kind::Vbri;
        result.frames = bigEndian32(frame + kVbriOffset + kVbriFramesOffset);
    }
    return result;
}

} // namespace zr
