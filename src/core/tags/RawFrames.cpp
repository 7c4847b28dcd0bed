#include "tags/RawFrames.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace zr {

namespace {

constexpr std::int64_t kHeader = 10;

bool isIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The walk with frame sizes read as syncsafe numbers or as plain ones.
std::optional<QList<RawFrame>> walk(const QByteArray& tag, std::int64_t end, bool syncsafe)
{
    QList<RawFrame> out;
    const auto* p = reinterpret_cast<const unsigned char*>(tag.constData());
    std::int64_t at = kHeader;
    while (at + kHeader <= end && p[at] != 0) {
        for (int k = 0; k < 4; ++k)
            if (!isIdChar(char(p[at + k])))
                return std::nullopt;
        std::int64_t size = 0;
        for (int k = 4; k < 8; ++k) {
            if (syncsafe && (p[at + k] & 0x80))
                return std::nullopt;
            size = (size << (syncsafe ? 7 : 8)) | p[at + k];
        }
        if (size <= 0 || at + kHeader + size > end)
            return std::nullopt;
        out.append({ QByteArray(tag.constData() + at, 4), at, kHeader + size });
        at += kHeader + size;
    }
    // The rest is padding (zeros) up to the tag's end.
    for (std::int64_t k = at; k < end; ++k)
        if (p[k] != 0)
            return std::nullopt;
    return out;
}

} // namespace

std::optional<QList<RawFrame>> rawFrames(const QByteArray& tag)
{
    if (tag.size() < kHeader || !tag.startsWith("ID3"))
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(tag.constData());
    const int major = p[3];
    // No unsynchronisation, extended header, footer or unknown flag.
    if ((major != 3 && major != 4) || p[5] != 0)
        return std::nullopt;
    std::int64_t body = 0;
    for (int k = 6; k < 10; ++k) {
        if (p[k] & 0x80)
            return std::nullopt;
        body = (body << 7) | p[k];
    }
    const std::int64_t end = kHeader + body;
    if (end > tag.size())
        return std::nullopt;
    if (major == 3)
        return walk(tag, end, false);
    // Some writers give 2.4 frames plain sizes: the walk that holds decides.
    if (auto frames = walk(tag, end, true))
        return frames;
    return walk(tag, end, false);
}

QByteArray frameDigest(const char* p, std::int64_t n)
{
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(p, std::size_t(n)));
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), qsizetype(sizeof canonical.digest));
}

} // namespace zr
