#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <optional>

namespace zr {

// The frames of an ID3v2.3 or 2.4 tag as they lie in its bytes, each with
// its header: what the undo journal keeps of a frame by its digest only, and
// finds again in the file. Plain tags only: another version, whole-tag
// unsynchronisation, an extended header, or anything that does not walk
// cleanly from frame to frame up to the padding gives nothing.
struct RawFrame {
    QByteArray id;
    std::int64_t offset = 0; // in the tag, header included
    std::int64_t length = 0; // header included
};
std::optional<QList<RawFrame>> rawFrames(const QByteArray& tag);

// The XXH3-128 of `n` bytes at `p` (16 bytes).
QByteArray frameDigest(const char* p, std::int64_t n);

} // namespace zr
