/*
 * Puts tags together as raw bytes, so that tests control every field, including sizes that do not
 * match the data. Text helpers feed the frame body functions, their results go into the frame list
 * of id3v2Tag, and the finished tag can be the leading part of mp3File. The tags for the end of a
 * file are built on their own and passed in as its appended part. Nothing is kept between calls.
 */
#include "support/Id3v2Builder.h"

#include "support/Mp3Fixtures.h"

#include <zlib.h>

namespace zr::test {

namespace {

void putBe32(QByteArray& out, std::uint32_t v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// Seven bits go into each byte, so the top bit is never set: 257 becomes 00 00 02 01. Bits from 28
// upwards are lost.
void putSyncsafe(QByteArray& out, std::uint32_t v)
{
    out.append(char((v >> 21) & 0x7F))
        .append(char((v >> 14) & 0x7F))
        .append(char((v >> 7) & 0x7F))
        .append(char(v & 0x7F));
}

} // namespace

// Adds no terminator; callers append one where the frame needs it. UTF-16 is written by code unit,
// so a character outside the basic plane takes four bytes.
QByteArray encodeText(const QString& text, int encoding)
{
    QByteArray out;
    switch (encoding) {
    case Utf16:
        out.append(char(0xFF)).append(char(0xFE));
        for (QChar c : text)
            out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return out;
    case Utf16Be:
        for (QChar c : text)
            out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return out;
    case Utf8:
        return text.toUtf8();
    default:
        return text.toLatin1();
    }
}

QByteArray terminator(int encoding)
{
    return QByteArray((encoding == Utf16 || encoding == Utf16Be) ? 2 : 1, '\0');
}

QByteArray textBody(const QString& text, int encoding)
{
    return QByteArray(1, char(encoding)) + encodeText(text, encoding);
}

QByteArray textBodyRaw(const QByteArray& bytes)
{
    return QByteArray(1, '\0') + bytes;
}

// The description is written before the text, the reverse of the argument order. Each string gets
// its own byte-order mark in UTF-16. A language longer than three bytes is cut but a shorter one
// is not filled up, which would shift the fields after it.
QByteArray commentBody(const QString& text, const QString& description, const QByteArray& language, int encoding)
{
    return QByteArray(1, char(encoding)) + language.left(3) + encodeText(description, encoding) + terminator(encoding)
        + encodeText(text, encoding);
}

QByteArray lyricsBody(const QString& text, const QString& description, const QByteArray& language, int encoding)
{
    return commentBody(text, description, language, encoding);
}

// The MIME type ends with one zero byte whatever the encoding; only the description's terminator
// depends on it.
QByteArray pictureBody(
    const QByteArray& data, const QByteArray& mimeType, int type, const QString& description, int encoding)
{
    return QByteArray(1, char(encoding)) + mimeType + QByteArray(1, '\0') + QByteArray(1, char(type))
        + encodeText(description, encoding) + terminator(encoding) + data;
}

QByteArray txxxBody(const QString& description, const QString& value, int encoding)
{
    return QByteArray(1, char(encoding)) + encodeText(description, encoding) + terminator(encoding)
        + encodeText(value, encoding);
}

QByteArray unsynchronise(const QByteArray& data)
{
    QByteArray out;
    for (qsizetype i = 0; i < data.size(); ++i) {
        out.append(data[i]);
        // FF E0 becomes FF 00 E0 and FF 00 becomes FF 00 00, while FF 41 stays. An FF at the very
        // end also gets a zero, and testing for the end first keeps the look at the next byte
        // inside the data.
        if (uchar(data[i]) == 0xFF && (i + 1 == data.size() || data[i + 1] == 0 || uchar(data[i + 1]) >= 0xE0))
            out.append('\0');
    }
    return out;
}

QByteArray compressedBody23(const QByteArray& body)
{
    // Starts as the worst-case length for the buffer; compress then sets it to the real length, to
    // which the buffer is cut.
    uLongf size = compressBound(uLong(body.size()));
    QByteArray z(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(body.constData()),
        uLong(body.size()));
    z.resize(qsizetype(size));
    QByteArray out;
    putBe32(out, std::uint32_t(body.size()));
    return out + z;
}

QByteArray id3v2Tag(const Id3v2Layout& spec)
{
    QByteArray body;
    if (spec.extendedHeader) {
        // In 2.4 the size is syncsafe and counts its own four bytes, so 6 means two more follow.
        // In 2.3 it leaves itself out, so 6 means ten bytes in all.
        if (spec.version == 4) {
            putSyncsafe(body, 6);
            body.append(char(1)).append(char(0));
        } else {
            putBe32(body, 6);
            body.append(QByteArray(6, '\0'));
        }
    }
    for (const FrameLayout& f : spec.frames) {
        // A declared size changes the size field only; the body is still written in full.
        const std::uint32_t size = std::uint32_t(f.declaredSize >= 0 ? f.declaredSize : f.body.size());
        body += f.id;
        // Version 2.2 has a three-byte size and no frame flags.
        if (spec.version == 2) {
            body.append(char(size >> 16)).append(char(size >> 8)).append(char(size));
        } else {
            if (spec.version == 4)
                putSyncsafe(body, size);
            else
                putBe32(body, size);
            body.append(char(f.flags >> 8)).append(char(f.flags & 0xFF));
        }
        body += f.body;
    }
    body.append(spec.padding, '\0');
    // Has to come before the size is written, because the size counts the inserted zeros. For 2.4
    // only the header flag is set and the frames go in as the caller gave them.
    if (spec.unsynchronise && spec.version != 4)
        body = unsynchronise(body);
    QByteArray out("ID3");
    out.append(char(spec.version)).append(char(0));
    char flags = 0;
    if (spec.unsynchronise)
        flags |= char(0x80);
    if (spec.extendedHeader)
        flags |= 0x40;
    if (spec.footer && spec.version == 4)
        flags |= 0x10;
    out.append(flags);
    // Counts neither the ten-byte header nor the footer.
    putSyncsafe(out, std::uint32_t(spec.declaredSize >= 0 ? spec.declaredSize : body.size()));
    out += body;
    if (spec.footer && spec.version == 4) {
        out += "3DI";
        out.append(char(4)).append(char(0)).append(flags);
        // The footer states the real size even when the header's size is overridden.
        putSyncsafe(out, std::uint32_t(body.size()));
    }
    return out;
}

QByteArray lyrics3v2(const QByteArray& lyrics)
{
    QByteArray body("LYRICSBEGIN");
    body += "IND00002"
            "10";
    body += "LYR" + QByteArray::number(lyrics.size()).rightJustified(5, '0') + lyrics;
    // The six digits count from LYRICSBEGIN up to the digits themselves. For lyrics of 3 bytes
    // that is 11 + 10 + 11 = 32, written as 000032.
    return body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200";
}

QByteArray lyrics3v1(const QByteArray& lyrics)
{
    return QByteArray("LYRICSBEGIN") + lyrics + "LYRICSEND";
}

QByteArray apeTag(const QByteArray& key, const QByteArray& value)
{
    QByteArray item;
    auto le32 = [](QByteArray& out, std::uint32_t v) {
        out.append(char(v)).append(char(v >> 8)).append(char(v >> 16)).append(char(v >> 24));
    };
    le32(item, std::uint32_t(value.size()));
    le32(item, 0);
    item += key + QByteArray(1, '\0') + value;
    // Covers the item and the 32-byte footer but not the header. Key "Title" with a 3-byte value
    // makes a 17-byte item and a size of 49.
    const std::uint32_t size = std::uint32_t(item.size() + 32);
    auto header = [&](bool isHeader) {
        QByteArray h("APETAGEX");
        le32(h, 2000);
        le32(h, size);
        le32(h, 1);
        // The top bit says that the tag has a header and is set in both blocks; the second bit
        // marks the block that is the header.
        le32(h, 0x80000000u | (isHeader ? 0x20000000u : 0));
        h.append(8, '\0');
        return h;
    };
    return header(true) + item + header(false);
}

QByteArray musicMatchTag(const MusicMatchLayout& spec)
{
    auto le32 = [](QByteArray& out, std::int64_t v) {
        out.append(char(v)).append(char(v >> 8)).append(char(v >> 16)).append(char(v >> 24));
    };
    // Fills up with blanks or cuts, so the result has exactly the given size.
    auto padded = [](QByteArray text, qsizetype size) { return text.leftJustified(size, ' ', true); };
    const QByteArray versionInfo = padded(QByteArray("18273645") + QByteArray(2, '\0') + spec.version, 256);
    QByteArray tag;
    if (spec.header)
        tag += padded(QByteArray(10, '\0') + "18273645" + QByteArray(2, '\0') + spec.version, 256);
    // Each offset is taken just before its part is appended and so points to the part's first
    // byte. Written at 0 with a header and no image, they are 256, 260, 264, 268 and 524.
    std::int64_t offsets[5];
    offsets[0] = spec.writtenAt + tag.size();
    tag += spec.image.isEmpty() ? QByteArray(4, ' ') : QByteArray("jpg ");
    offsets[1] = spec.writtenAt + tag.size();
    le32(tag, spec.image.size());
    tag += spec.image;
    offsets[2] = spec.writtenAt + tag.size();
    tag += QByteArray(4, '\0');
    offsets[3] = spec.writtenAt + tag.size();
    tag += versionInfo;
    offsets[4] = spec.writtenAt + tag.size();
    tag += padded("Song title", spec.metadataSize);
    for (std::int64_t o : offsets)
        le32(tag, o);
    return tag + padded("Brava Software Inc.", 32) + spec.version + QByteArray(12, ' ');
}

QByteArray mp3File(const Mp3Layout& s)
{
    MpegFrameLayout frame;
    frame.versionBits = s.versionBits;
    frame.layer = s.layer;
    frame.bitrateKbps = s.bitrateKbps;
    frame.sampleRate = s.sampleRate;
    return s.leading + s.junk + mpegStream(frame, s.frames) + s.appended + s.id3v1;
}

} // namespace zr::test
