#pragma once

// Shared by the files that read and write ID3v2 frames (Id3v2Frames.cpp and
// its neighbours), not an interface of the tags: big-endian numbers, the
// limits of compressed frames and the two steps the frame walk takes from
// other files.
#include "tags/Id3v2Frames.h"

#include <cstdint>

namespace zr::id3v2 {

// A compressed frame may inflate to at most this many bytes: enough for any
// real picture. All compressed frames of one tag together may inflate to at
// most the larger budget, so that a hostile tag of many small frames cannot
// exhaust memory or make a tag too large to write back.
inline constexpr std::uint32_t kMaxInflatedSize = 64u << 20;
inline constexpr std::int64_t kMaxInflatedPerTag = 128 << 20;

inline std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

inline void putBe32(unsigned char* p, std::uint32_t v)
{
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

inline const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

enum class Inflated { Ok, Damaged, TooLarge };

// Inflates zlib data to at most `limit` bytes (Id3v2Inflate.cpp).
Inflated inflateFrame(const QByteArray& in, std::int64_t limit, QByteArray& out);

// Brings the content of one 2.4 frame to 2.3; some frames become others
// (Id3v2From24.cpp).
void convertFrom24(Id3v2Frame frame, QList<Id3v2Frame>& out, bool hasYear);

} // namespace zr::id3v2
