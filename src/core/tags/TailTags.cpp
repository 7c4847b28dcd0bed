#include "tags/TailTags.h"

#include <span>

namespace zr {

namespace {

constexpr std::int64_t kLyrics3v1MaxSearch = 5100 + 11 + 9;

// APE tags (v1 and v2): a 32-byte footer ("APETAGEX", version, size of the
// items and the footer, item count, flags, 8 reserved bytes) and, when its
// flags say so, a header of the same form before the items. Each item is a
// 4-byte value size, 4-byte flags, a key of printable ASCII characters (2
// to 255 by the format; one-letter keys are met too) ended by a zero byte,
// and the value.
constexpr std::int64_t kApeFooterSize = 32;
constexpr std::uint32_t kApeHasHeader = 0x80000000u;
constexpr std::int64_t kApeMinItemSize = 4 + 4 + 1 + 1;
// Larger APE tags are not read to be checked; they count as damaged.
constexpr std::int64_t kApeMaxSize = 64 * 1024 * 1024;

// The MusicMatch tag ("Brava Software Inc.", written by MusicMatch Jukebox),
// from its start:
//   header (optional)   256  10 zero bytes, the signature, the version
//   image extension       4  "jpg ", "bmp " or nothing
//   image size            4  little-endian
//   image                 n
//   unused                4
//   version information 256  the signature, the version
//   metadata              m  7868 bytes up to version 3.00; later 7936, 8004 or 8132
//   data offsets         20  five little-endian file offsets, as written: image
//                            extension, image, unused, version information, metadata
//   footer               48  kMmFooterText, the version ("3.00"), 12 spaces
constexpr std::int64_t kMmHeaderSize = 256;
constexpr std::int64_t kMmImageFieldsSize = 8;
constexpr std::int64_t kMmUnusedSize = 4;
constexpr std::int64_t kMmVersionInfoSize = 256;
constexpr std::int64_t kMmOffsetsSize = 20;
constexpr std::int64_t kMmFooterSize = 48;
constexpr char kMmFooterText[] = "Brava Software Inc.             ";
constexpr char kMmSignature[] = "18273645";
constexpr std::int64_t kMmSignatureSize = 8;
constexpr std::int64_t kMmOldMetadataSizes[] = { 7868 };
constexpr std::int64_t kMmNewMetadataSizes[] = { 8132, 8004, 7936 };

// A view of the file's last bytes that reads more when asked for bytes
// before what it holds. Bytes a little before the view are read with the gap
// between (one read); bytes far before it (past a large tag) are read alone
// and become the view, so a large tag is never read through.
class TailView {
public:
    TailView(std::int64_t fileSize, QByteArray tail, const RangeReader& read)
        : m_fileSize(fileSize)
        , m_start(fileSize - tail.size())
        , m_bytes(std::move(tail))
        , m_read(read)
    {
    }

    QByteArray at(std::int64_t offset, std::int64_t size)
    {
        if (offset < 0 || size < 0 || offset + size > m_fileSize)
            return {};
        const std::int64_t end = m_start + m_bytes.size();
        if (offset < m_start && offset + size >= m_start - kMaxGap && offset + size <= end) {
            // Extend the view down to `offset` with one read.
            const QByteArray more = m_read(offset, m_start - offset);
            m_bytes.prepend(more);
            m_start = offset;
        } else if (offset < m_start || offset + size > end) {
            m_bytes = m_read(offset, size);
            m_start = offset;
        }
        return m_bytes.mid(qsizetype(offset - m_start), qsizetype(size));
    }

    // Whether the bytes at `offset` are `text`, as at() would give them
    // (compared in place when the view holds them).
    bool is(std::int64_t offset, QByteArrayView text)
    {
        if (offset >= m_start && offset + text.size() <= m_start + m_bytes.size())
            return QByteArrayView(m_bytes.constData() + (offset - m_start), text.size()) == text;
        return at(offset, text.size()) == text;
    }

    // A few bytes anywhere: from the view when it holds them or they are
    // close below it, else read alone without changing the view.
    QByteArray peek(std::int64_t offset, std::int64_t size)
    {
        if (offset < 0 || size < 0 || offset + size > m_fileSize)
            return {};
        const std::int64_t end = m_start + m_bytes.size();
        if (offset + size <= end && offset + size >= m_start - kMaxGap)
            return at(offset, size);
        return m_read(offset, size);
    }

private:
    static constexpr std::int64_t kMaxGap = 4 * 1024;

    std::int64_t m_fileSize;
    std::int64_t m_start;
    QByteArray m_bytes;
    const RangeReader& m_read;
};

bool allDigits(const QByteArray& s)
{
    if (s.isEmpty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::uint32_t le32(const QByteArray& b, int at)
{
    return std::uint32_t(uchar(b[at])) | (std::uint32_t(uchar(b[at + 1])) << 8)
        | (std::uint32_t(uchar(b[at + 2])) << 16) | (std::uint32_t(uchar(b[at + 3])) << 24);
}

// A Lyrics3 v2 body (after "LYRICSBEGIN"): fields of a three-letter id, a
// five-digit size and the data, filling the body exactly. Returns false when
// the fields do not add up to the body; `hasLyrics` tells whether a lyrics
// field has text.
bool parseLyrics3v2Body(const QByteArray& body, bool& hasLyrics)
{
    hasLyrics = false;
    qsizetype pos = 0;
    while (pos < body.size()) {
        if (pos + 8 > body.size())
            return false;
        for (int i = 0; i < 3; ++i)
            if (body[pos + i] < 'A' || body[pos + i] > 'Z')
                return false;
        const QByteArray len = body.mid(pos + 3, 5);
        if (!allDigits(len))
            return false;
        const qsizetype n = len.toInt();
        if (pos + 8 + n > body.size())
            return false;
        if (body.mid(pos, 3) == "LYR" && n > 0)
            hasLyrics = true;
        pos += 8 + n;
    }
    return true;
}

// Whether the items of an APE tag fill exactly `items` with `count` items.
bool apeItemsFill(const QByteArray& items, std::uint32_t count)
{
    if (std::int64_t(count) > items.size() / kApeMinItemSize)
        return false;
    qsizetype pos = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (pos + 8 > items.size())
            return false;
        const std::int64_t valueSize = le32(items, int(pos));
        qsizetype key = pos + 8;
        while (key < items.size() && items[key] != '\0') {
            if (items[key] < 0x20 || items[key] > 0x7E)
                return false;
            ++key;
        }
        const qsizetype keyLength = key - (pos + 8);
        if (key >= items.size() || keyLength < 1 || keyLength > 255)
            return false;
        if (valueSize > items.size() - (key + 1))
            return false;
        pos = key + 1 + qsizetype(valueSize);
    }
    return pos == items.size();
}

// The start of the APE tag whose footer ends at `end` (its header included),
// or -1 when the tag does not check out or reaches before `floor`.
std::int64_t apeStart(TailView& view, std::int64_t end, std::int64_t floor)
{
    const QByteArray footer = view.at(end - kApeFooterSize, kApeFooterSize);
    const std::uint32_t version = le32(footer, 8);
    const std::int64_t size = le32(footer, 12);
    const std::uint32_t count = le32(footer, 16);
    const bool hasHeader = (le32(footer, 20) & kApeHasHeader) != 0;
    if (size < kApeFooterSize || size > kApeMaxSize)
        return -1;
    const std::int64_t itemsAt = end - size;
    const std::int64_t start = itemsAt - (hasHeader ? kApeFooterSize : 0);
    if (start < floor)
        return -1;
    if (hasHeader) {
        const QByteArray header = view.at(start, kApeFooterSize);
        if (!header.startsWith("APETAGEX") || le32(header, 8) != version || le32(header, 12) != size
            || le32(header, 16) != count)
            return -1;
    }
    if (!apeItemsFill(view.at(itemsAt, size - kApeFooterSize), count))
        return -1;
    return start;
}

// The start of the MusicMatch tag that ends at `end` (its header included),
// or -1 when there is none that lies wholly after `floor`.
std::int64_t musicMatchStart(TailView& view, std::int64_t end, std::int64_t floor)
{
    const std::int64_t offsetsAt = end - kMmFooterSize - kMmOffsetsSize;
    if (offsetsAt - kMmVersionInfoSize < floor)
        return -1;
    if (!view.is(offsetsAt + kMmOffsetsSize, QByteArrayView(kMmFooterText, 32)))
        return -1;
    const QByteArray last = view.at(offsetsAt, kMmOffsetsSize + kMmFooterSize);
    const QByteArray version = last.mid(kMmOffsetsSize + 32, 4);
    if (!allDigits(version.left(1)) || version[1] != '.' || !allDigits(version.mid(2)))
        return -1;
    // Up to 3.00 the metadata has one size; later versions have one of three.
    const std::span<const std::int64_t> metadataSizes = version <= "3.00"
        ? std::span<const std::int64_t>(kMmOldMetadataSizes)
        : std::span<const std::int64_t>(kMmNewMetadataSizes);

    auto signatureAt = [&](std::int64_t pos) {
        return pos >= floor && pos + kMmSignatureSize <= offsetsAt && view.peek(pos, kMmSignatureSize) == kMmSignature;
    };

    std::int64_t offsets[5];
    bool ordered = true;
    for (int i = 0; i < 5; ++i) {
        offsets[i] = le32(last, 4 * i);
        ordered = ordered && (i == 0 || offsets[i] >= offsets[i - 1]);
    }
    std::int64_t start = -1;
    bool useLayout = !ordered;
    if (ordered) {
        // The offsets are absolute as written, but the tag may have moved
        // since (a leading tag added or grown): their differences still give
        // the sizes of the sections. So the metadata starts where the offsets
        // say, or where one of its sizes puts it; the version information
        // before it carries the signature.
        const std::int64_t sectionsBeforeMetadata = offsets[4] - offsets[0];
        const std::int64_t versionInfoBeforeMetadata = offsets[4] - offsets[3];
        std::int64_t metadataAt = -1;
        if (offsets[4] <= offsetsAt && signatureAt(offsets[4] - versionInfoBeforeMetadata))
            metadataAt = offsets[4];
        for (std::size_t i = 0; metadataAt < 0 && i < metadataSizes.size(); ++i) {
            if (signatureAt(offsetsAt - metadataSizes[i] - versionInfoBeforeMetadata))
                metadataAt = offsetsAt - metadataSizes[i];
        }
        const std::int64_t from = metadataAt - sectionsBeforeMetadata;
        if (metadataAt < 0 || from < floor) {
            useLayout = true;
        } else {
            // The image size after the extension must be the one the offsets
            // give (o1 pointing at the size or at the image), else the
            // sections are not where they claim to be.
            const QByteArray imageSize = view.peek(from + 4, 4);
            const std::int64_t between = offsets[2] - offsets[1];
            if (imageSize.size() == 4 && (le32(imageSize, 0) == between || le32(imageSize, 0) + 4 == between))
                start = from;
        }
    }
    if (useLayout) {
        // Offsets that make no sense: the layout of a tag without an image
        // (image size 0), found from the signature.
        for (std::size_t i = 0; start < 0 && i < metadataSizes.size(); ++i) {
            const std::int64_t versionInfoAt = offsetsAt - metadataSizes[i] - kMmVersionInfoSize;
            const std::int64_t from = versionInfoAt - kMmUnusedSize - kMmImageFieldsSize;
            if (from >= floor && signatureAt(versionInfoAt)) {
                const QByteArray imageSize = view.peek(from + 4, 4);
                if (imageSize.size() == 4 && le32(imageSize, 0) == 0)
                    start = from;
            }
        }
    }
    if (start < 0)
        return -1;
    // The optional header. MusicMatch writes the signature after ten zero
    // bytes; other writers (and id3lib's reader) put it first.
    if (start - kMmHeaderSize >= floor) {
        const QByteArray header = view.at(start - kMmHeaderSize, kMmHeaderSize);
        const bool documented
            = header.startsWith(QByteArray(10, '\0')) && header.mid(10, kMmSignatureSize) == kMmSignature;
        if (documented || header.startsWith(kMmSignature))
            start -= kMmHeaderSize;
    }
    return start;
}

} // namespace

TailTags scanTailTags(std::int64_t fileSize, std::int64_t leadingEnd, const QByteArray& tail, const RangeReader& read)
{
    TailTags t;
    TailView view(fileSize, tail, read);
    std::int64_t end = fileSize;
    if (fileSize >= 128 && view.is(fileSize - 128, "TAG")) {
        t.hasId3v1 = true;
        t.id3v1Offset = fileSize - 128;
        end = fileSize - 128;
    }
    const std::int64_t floor = std::max<std::int64_t>(0, leadingEnd);
    t.appendedEnd = end;
    // Tags may be stacked: look again before each one found.
    for (int guard = 0; guard < 8; ++guard) {
        if (end - 15 >= floor && view.is(end - 9, "LYRICS200")) {
            const QByteArray digits = view.at(end - 15, 6);
            if (allDigits(digits)) {
                const std::int64_t start = end - 15 - digits.toLongLong();
                bool hasLyrics = false;
                if (start >= floor && view.at(start, 11) == "LYRICSBEGIN"
                    && parseLyrics3v2Body(view.at(start + 11, end - 15 - start - 11), hasLyrics)) {
                    t.lyrics3Version = 2;
                    t.lyrics3HasLyrics = t.lyrics3HasLyrics || hasLyrics;
                    end = start;
                    continue;
                }
            }
            t.damaged = true;
            break;
        }
        if (end - 9 >= floor && view.is(end - 9, "LYRICSEND")) {
            const std::int64_t from = std::max(floor, end - kLyrics3v1MaxSearch);
            const QByteArray area = view.at(from, end - from);
            const qsizetype begin = area.lastIndexOf("LYRICSBEGIN");
            // The text holds no byte 255: where one is, audio frames are.
            if (begin >= 0 && !area.mid(begin).contains('\xFF')) {
                t.lyrics3Version = t.lyrics3Version ? t.lyrics3Version : 1;
                t.lyrics3HasLyrics = t.lyrics3HasLyrics || (area.size() - 9 - (begin + 11)) > 0;
                end = from + begin;
                continue;
            }
            t.damaged = true;
            break;
        }
        if (const std::int64_t start = musicMatchStart(view, end, floor); start >= 0) {
            t.hasMusicMatch = true;
            end = start;
            continue;
        }
        if (end - kApeFooterSize >= floor && view.is(end - kApeFooterSize, "APETAGEX")) {
            if (const std::int64_t start = apeStart(view, end, floor); start >= 0) {
                t.hasApe = true;
                end = start;
                continue;
            }
            t.damaged = true;
            break;
        }
        // A MusicMatch footer whose tag was not found above.
        if (end - kMmFooterSize >= floor && view.is(end - kMmFooterSize, QByteArrayView(kMmFooterText, 32)))
            t.damaged = true;
        break;
    }
    if (end != t.appendedEnd)
        t.appendedStart = end;
    else
        t.appendedEnd = -1;
    return t;
}

} // namespace zr
