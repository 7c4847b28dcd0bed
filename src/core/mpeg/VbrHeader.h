#pragma once

#include "mpeg/FrameHeader.h"

#include <cstddef>
#include <cstdint>

namespace zr {

// The frame count of a variable-bitrate file, from the header an encoder
// writes into the first frame: "Xing" (Xing, LAME and most others) right
// after the side information, or Fraunhofer's "VBRI" always 32 bytes after
// the frame header.
struct VbrHeader {
    enum class Kind { None, Xing, Vbri };

    Kind kind = Kind::None;
    std::uint32_t frames = 0;

    bool found() const { return kind != Kind::None; }
};

// Bytes that must be readable after the frame start for the Xing test: the
// 4 header bytes, the side information and the 12 bytes up to the count.
inline std::size_t xingBytesNeeded(const MpegFrameHeader& header)
{
    return 4 + std::size_t(header.xingOffset()) + 12;
}

// Looks for a Xing header, then a VBRI header, in the first frame. `frame`
// points at the frame header; `available` bytes may be read from there (at
// least xingBytesNeeded). The Xing flags are not looked at: the frame count
// is always taken from bytes 8 to 11.
VbrHeader readVbrHeader(const MpegFrameHeader& header, const unsigned char* frame, std::size_t available);

} // namespace zr
