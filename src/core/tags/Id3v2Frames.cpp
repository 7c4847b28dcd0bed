// The tag image and the byte layout every reader and writer of ID3v2 shares:
// syncsafe numbers, frame ids, the size of a tag from its header, the
// unsynchronisation, the ids of a rendered tag's frames, and the 2.3 bytes of
// frames and of a whole tag.
#include "tags/Id3v2FrameBytes.h"

#include <cstring>

namespace zr {

QList<int> Id3v2TagImage::indicesOf(const char* id) const
{
    QList<int> out;
    for (int i = 0; i < frames.size(); ++i)
        if (frames[i].id == id)
            out.append(i);
    return out;
}

bool Id3v2TagImage::contains(const char* id) const
{
    for (const Id3v2Frame& f : frames)
        if (f.id == id)
            return true;
    return false;
}

void Id3v2TagImage::removeAll(const char* id)
{
    frames.removeIf([id](const Id3v2Frame& f) { return f.id == id; });
}

namespace id3v2 {

// Takes seven bits from each of four bytes, so 00 00 02 01 gives 2 * 128 + 1 = 257. High bits are
// masked off here, not refused; tagSizeFromHeader tests them itself before it calls this.
std::uint32_t syncsafe(const unsigned char* p)
{
    return (std::uint32_t(p[0] & 0x7F) << 21) | (std::uint32_t(p[1] & 0x7F) << 14) | (std::uint32_t(p[2] & 0x7F) << 7)
        | (p[3] & 0x7F);
}

// The inverse of syncsafe: 257 becomes 00 00 02 01. Only 28 bits fit, so a value of 2^28 or more
// loses its top bits.
void putSyncsafe(unsigned char* p, std::uint32_t v)
{
    p[0] = (unsigned char)((v >> 21) & 0x7F);
    p[1] = (unsigned char)((v >> 14) & 0x7F);
    p[2] = (unsigned char)((v >> 7) & 0x7F);
    p[3] = (unsigned char)(v & 0x7F);
}

bool isFrameId(const char* p, int length)
{
    for (int i = 0; i < length; ++i) {
        const char c = p[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

std::int64_t tagSizeFromHeader(const unsigned char* h, std::int64_t available)
{
    // The length test must come first, because `h` may point at fewer than ten bytes.
    if (available < kHeaderSize || h[0] != 'I' || h[1] != 'D' || h[2] != '3')
        return 0;
    if (h[3] == 0xFF || h[4] == 0xFF)
        return 0;
    // A syncsafe size has no high bit set, so one set bit here means these bytes are no tag
    // header.
    for (int i = 6; i < 10; ++i)
        if (h[i] & 0x80)
            return 0;
    std::int64_t size = kHeaderSize + syncsafe(h + 6);
    // The size field counts neither the header nor the 2.4 footer: a size of 1000 with the footer
    // flag set gives 10 + 1000 + 10 = 1020.
    if (h[3] == 4 && (h[5] & 0x10))
        size += kHeaderSize;
    return size;
}

QList<QByteArray> frameIds(const QByteArray& tag)
{
    QList<QByteArray> ids;
    const std::int64_t total = tagSizeFromHeader(bytes(tag), tag.size());
    if (total == 0)
        return ids;
    const bool syncsafeSizes = uchar(tag[3]) == 4;
    // The header may promise more bytes than `tag` holds, so the walk ends at the smaller of the
    // two.
    const qsizetype end = qsizetype(std::min<std::int64_t>(total, tag.size()));
    const unsigned char* b = bytes(tag);
    qsizetype pos = kHeaderSize;
    while (pos + 10 <= end && b[pos] != 0 && isFrameId(tag.constData() + pos, 4)) {
        const std::uint32_t size = syncsafeSizes ? syncsafe(b + pos + 4) : be32(b + pos + 4);
        // Comparing with the bytes that remain stops the walk at a frame that runs past the end,
        // before its id is listed.
        if (qsizetype(size) > end - pos - 10)
            break;
        ids.append(tag.mid(pos, 4));
        pos += 10 + qsizetype(size);
    }
    return ids;
}

QByteArray resynchronise(const QByteArray& data)
{
    if (!data.contains(char(0xFF)))
        return data;
    QByteArray out;
    out.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        out.append(data[i]);
        // Drops one zero per 0xFF, so FF 00 00 becomes FF 00; an 0xFF in the last place stays as
        // it is.
        if (uchar(data[i]) == 0xFF && i + 1 < data.size() && data[i + 1] == 0)
            ++i;
    }
    return out;
}

namespace {

qsizetype serializedSize(const QList<Id3v2Frame>& frames)
{
    qsizetype total = 0;
    for (const Id3v2Frame& f : frames)
        total += 10 + f.data.size();
    return total;
}

// Writes the frames, headers in 2.3 layout, from `p` on.
void serializeInto(unsigned char* p, const QList<Id3v2Frame>& frames)
{
    // Needs ids of four bytes and room for serializedSize(frames) bytes at `p`.
    for (const Id3v2Frame& f : frames) {
        memcpy(p, f.id.constData(), 4);
        putBe32(p + 4, std::uint32_t(f.data.size()));
        p[8] = (unsigned char)(f.flags >> 8);
        p[9] = (unsigned char)(f.flags & 0xFF);
        memcpy(p + 10, f.data.constData(), size_t(f.data.size()));
        p += 10 + f.data.size();
    }
}

} // namespace

QByteArray serializeFrames(const QList<Id3v2Frame>& frames)
{
    QByteArray out(serializedSize(frames), Qt::Uninitialized);
    serializeInto(reinterpret_cast<unsigned char*>(out.data()), frames);
    return out;
}

QByteArray renderTag(const QList<Id3v2Frame>& frames, std::int64_t padding)
{
    // Header, frames and padding in one buffer (a tag with a large picture
    // is not copied from one buffer to the next).
    const qsizetype body = serializedSize(frames);
    QByteArray out(kHeaderSize + body + qsizetype(padding), Qt::Uninitialized);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    // The bytes left at zero are the revision and the flags: no unsynchronisation and no extended
    // header.
    memset(p, 0, kHeaderSize);
    p[0] = 'I';
    p[1] = 'D';
    p[2] = '3';
    p[3] = 3;
    // The size leaves out the header: 300 bytes of frames and 100 of padding give 400, stored as
    // 00 00 03 10.
    putSyncsafe(p + 6, std::uint32_t(body + padding));
    serializeInto(p + kHeaderSize, frames);
    memset(p + kHeaderSize + body, 0, size_t(padding));
    return out;
}

} // namespace id3v2

} // namespace zr
