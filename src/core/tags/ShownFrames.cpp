#include "tags/ShownFrames.h"

#include "tags/Id3lib.h"
#include "tags/Id3v2Tag.h"

#include <QList>
#include <algorithm>
#include <cstring>

namespace zr {

namespace {

// Where frames continue after a large frame, this much is read at once.
constexpr std::int64_t kBlock = 8 * 1024;
// The first bytes of a picture, read to see that it holds data (its
// description ends within them).
constexpr std::int64_t kPicturePrefix = 1024;
// A tag that needs more separate reads than this is read whole: one read
// beats many for a tag of many large frames.
constexpr int kMaxBlocks = 64;

// The bytes of the tag read so far; bytes not read yet are read in a block
// of their own.
class Blocks {
public:
    Blocks(const ByteSource& source, const QByteArray& head, std::int64_t end)
        : m_source(source)
        , m_end(end)
    {
        m_blocks.append({ 0, head });
    }

    // `n` bytes at `offset` (before the end of the tag); nullptr when the
    // file ends before them, or when the tag takes too many reads.
    const unsigned char* at(std::int64_t offset, std::int64_t n)
    {
        for (qsizetype i = m_blocks.size() - 1; i >= 0; --i) {
            const Block& b = m_blocks[i];
            if (offset >= b.at && offset + n <= b.at + b.bytes.size())
                return reinterpret_cast<const unsigned char*>(b.bytes.constData()) + (offset - b.at);
        }
        const std::int64_t size = std::min(std::max(n, kBlock), m_end - offset);
        if (size < n || m_blocks.size() > kMaxBlocks)
            return nullptr;
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        const std::int64_t got = m_source.readAt(offset, bytes.data(), size);
        if (got < n)
            return nullptr;
        bytes.truncate(qsizetype(got));
        m_blocks.append({ offset, bytes });
        return reinterpret_cast<const unsigned char*>(m_blocks.last().bytes.constData());
    }

    // Whether the bytes from `from` to the end of the tag are all zero
    // (padding); nothing when they could not be read.
    std::optional<bool> zeroToEnd(std::int64_t from)
    {
        while (from < m_end) {
            const std::int64_t n = std::min(kBlock, m_end - from);
            const unsigned char* p = at(from, n);
            if (!p)
                return std::nullopt;
            if (std::any_of(p, p + n, [](unsigned char c) { return c != 0; }))
                return false;
            from += n;
        }
        return true;
    }

private:
    struct Block {
        std::int64_t at;
        QByteArray bytes;
    };
    const ByteSource& m_source;
    std::int64_t m_end;
    QList<Block> m_blocks;
};

std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// How the frame headers of a version are laid out.
struct Layout {
    int header = 10; // bytes of a frame header
    int idLength = 4;
    bool v22 = false; // 24-bit sizes, no flags
    bool syncsafe = false;
};

std::uint32_t frameSize(const unsigned char* header, const Layout& layout)
{
    if (layout.v22)
        return (std::uint32_t(header[3]) << 16) | (std::uint32_t(header[4]) << 8) | header[5];
    return layout.syncsafe ? id3v2::syncsafe(header + 4) : be32(header + 4);
}

void putSize(unsigned char* header, std::uint32_t size, const Layout& layout)
{
    if (layout.v22) {
        header[3] = (unsigned char)(size >> 16);
        header[4] = (unsigned char)(size >> 8);
        header[5] = (unsigned char)size;
    } else if (layout.syncsafe) {
        id3v2::putSyncsafe(header + 4, size);
    } else {
        header[4] = (unsigned char)(size >> 24);
        header[5] = (unsigned char)(size >> 16);
        header[6] = (unsigned char)(size >> 8);
        header[7] = (unsigned char)size;
    }
}

// A pass from frame header to frame header, as the whole reading makes it
// to tell the two size layouts of a 2.4 tag apart: `whole` when it ends at
// the end of the tag or at zero bytes only.
struct Scan {
    bool whole = false;
    int frames = 0;
};

std::optional<Scan> scanHeaders(Blocks& blocks, std::int64_t pos, std::int64_t end, bool syncsafe)
{
    Layout layout;
    layout.syncsafe = syncsafe;
    Scan r;
    while (pos + 10 <= end) {
        const unsigned char* h = blocks.at(pos, 10);
        if (!h)
            return std::nullopt;
        if (h[0] == 0)
            break;
        if (!id3v2::isFrameId(reinterpret_cast<const char*>(h), 4))
            return r;
        const std::uint32_t size = frameSize(h, layout);
        if (std::int64_t(size) > end - pos - 10)
            return r;
        ++r.frames;
        pos += 10 + std::int64_t(size);
    }
    const std::optional<bool> zero = blocks.zeroToEnd(pos);
    if (!zero)
        return std::nullopt;
    r.whole = *zero;
    return r;
}

struct FrameHeader {
    std::int64_t at;
    std::uint32_t size;
};

// The frames as the whole reading walks them; nothing when it would report
// a problem on the way (bytes that are not a frame, a frame past the end).
std::optional<QList<FrameHeader>> walk(Blocks& blocks, std::int64_t pos, std::int64_t end, const Layout& layout)
{
    QList<FrameHeader> out;
    while (pos + layout.header <= end) {
        const unsigned char* h = blocks.at(pos, layout.header);
        if (!h)
            return std::nullopt;
        if (h[0] == 0)
            break; // padding
        if (!id3v2::isFrameId(reinterpret_cast<const char*>(h), layout.idLength))
            return std::nullopt;
        const std::uint32_t size = frameSize(h, layout);
        if (std::int64_t(size) > end - pos - layout.header)
            return std::nullopt;
        out.append({ pos, size });
        pos += layout.header + std::int64_t(size);
    }
    return out;
}

// The picture of a picture frame's first bytes as readRow sees it (a 2.2
// PIC as the APIC it becomes); nothing when it is no picture.
std::optional<QByteArray> pictureBody(const QByteArray& first, bool v22)
{
    if (!v22)
        return first;
    const auto converted = id3lib::pictureOfV22(first);
    if (!converted)
        return std::nullopt;
    return converted->data;
}

} // namespace

bool ShownFrames::readRow(structID3v2x& out, bool lyricsElsewhere) const
{
    if (Id3v2Tag::readPlainRow(region, out, lyricsElsewhere))
        return false;
    const Id3v2Tag tag = Id3v2Tag::fromRegion(region, sizes);
    tag.readRow(out, lyricsElsewhere);
    return !tag.problems().isEmpty();
}

std::optional<ShownFrames> readShownFrames(const ByteSource& source, const QByteArray& head, std::int64_t fileSize)
{
    const auto* h = reinterpret_cast<const unsigned char*>(head.constData());
    const std::int64_t declared = id3v2::tagSizeFromHeader(h, head.size());
    if (declared == 0 || declared > fileSize)
        return std::nullopt;
    const int major = h[3];
    // Unsynchronisation of the whole tag, extended headers (a compressed
    // 2.2 tag): read whole.
    if (major < 2 || major > 4 || (h[5] & 0xC0) != 0)
        return std::nullopt;
    const std::int64_t end = id3v2::kHeaderSize + id3v2::syncsafe(h + 6);
    Blocks blocks(source, head, end);

    Layout layout;
    if (major == 2) {
        layout.header = 6;
        layout.idLength = 3;
        layout.v22 = true;
    }
    ShownFrames shown;
    if (major == 4) {
        // The sizes as the whole reading tells them apart.
        const auto bySyncsafe = scanHeaders(blocks, id3v2::kHeaderSize, end, true);
        const auto byPlain = scanHeaders(blocks, id3v2::kHeaderSize, end, false);
        if (!bySyncsafe || !byPlain)
            return std::nullopt;
        layout.syncsafe = !(byPlain->whole && (!bySyncsafe->whole || byPlain->frames > bySyncsafe->frames));
        shown.sizes = layout.syncsafe ? id3v2::FrameSizes::Syncsafe : id3v2::FrameSizes::Plain;
    }
    const auto frames = walk(blocks, id3v2::kHeaderSize, end, layout);
    if (!frames)
        return std::nullopt;

    QByteArray& region = shown.region;
    region = head.left(id3v2::kHeaderSize);
    bool pictureShown = false;
    const int hs = layout.header;
    auto append = [&region, &layout, hs](const unsigned char* header, const unsigned char* body, std::int64_t n) {
        const qsizetype at = region.size();
        region.append(reinterpret_cast<const char*>(header), hs);
        putSize(reinterpret_cast<unsigned char*>(region.data()) + at, std::uint32_t(n), layout);
        region.append(reinterpret_cast<const char*>(body), qsizetype(n));
    };
    for (const FrameHeader& f : *frames) {
        // Every reading passes over a frame of 0 or 1 bytes without a word.
        if (f.size <= 1)
            continue;
        const unsigned char* fh = blocks.at(f.at, hs);
        const char* id = reinterpret_cast<const char*>(fh);
        // 2.3 and 2.4: compressed, encrypted, grouped, ...
        const bool formatted = !layout.v22 && fh[9] != 0;
        // 2.2: the frames whose bodies 2.3 keeps are renamed; others go
        // through id3lib, which may report them.
        const char* renamed = layout.v22 ? id3lib::v23NameOfV22(QByteArray(id, 3)) : id;
        const bool picture = layout.v22 ? memcmp(id, "PIC", 3) == 0 : memcmp(id, "APIC", 4) == 0;
        if (picture && !formatted) {
            // (A 2.2 picture of an image format that cannot be named is
            // reported: it is read.)
            if (pictureShown && !layout.v22)
                continue; // the row only asks whether there is one
            const std::int64_t n = std::min<std::int64_t>(f.size, kPicturePrefix);
            const unsigned char* body = blocks.at(f.at + hs, n);
            if (!body)
                return std::nullopt;
            const auto seen
                = pictureBody(QByteArray::fromRawData(reinterpret_cast<const char*>(body), qsizetype(n)), layout.v22);
            if (pictureShown && seen)
                continue;
            const bool hasData = seen && Id3v2Tag::pictureHasData(*seen);
            if (hasData || n == f.size) {
                pictureShown = pictureShown || hasData;
                append(fh, body, n);
                continue;
            }
            // A description longer than the first bytes: the frame whole.
        } else if (!formatted && renamed && !Id3v2Tag::isRowFrame(renamed)) {
            // Nothing in the row comes from it, and its body needs no
            // decoding that could find damage.
            continue;
        }
        const unsigned char* whole = blocks.at(f.at, hs + std::int64_t(f.size));
        if (!whole)
            return std::nullopt;
        append(whole, whole + hs, f.size);
    }
    id3v2::putSyncsafe(
        reinterpret_cast<unsigned char*>(region.data()) + 6, std::uint32_t(region.size() - id3v2::kHeaderSize));
    return shown;
}

} // namespace zr
