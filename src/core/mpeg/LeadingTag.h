#pragma once

#include <cstdint>

namespace zr {

// The size of an ID3v2 tag from its 10 header bytes: 10 plus the syncsafe
// size, plus 10 when a version 2.4 header announces a footer. 0 when the
// bytes are not a tag header ("ID3", version bytes below 0xFF, size bytes
// below 0x80).
std::int64_t id3v2TagSizeFromHeader(const unsigned char header[10]);

} // namespace zr
