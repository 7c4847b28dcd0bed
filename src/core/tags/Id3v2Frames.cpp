#include "tags/Id3v2Frames.h"

#include <QString>
#include <zlib.h>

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

int terminatorWidth(int enc)
{
    return (enc == Utf16 || enc == Utf16Be) ? 2 : 1;
}

// Finds the end of a string that starts at `pos` (index of its terminator,
// or data.size() when it has none).
qsizetype stringEnd(const QByteArray& data, qsizetype pos, int enc)
{
    if (terminatorWidth(enc) == 1) {
        const qsizetype z = data.indexOf('\0', pos);
        return z < 0 ? data.size() : z;
    }
    for (qsizetype i = pos; i + 1 < data.size(); i += 2)
        if (data[i] == 0 && data[i + 1] == 0)
            return i;
    return data.size();
}

QString decodeString(const QByteArray& raw, int enc)
{
    switch (enc) {
    case Utf8:
        return QString::fromUtf8(raw);
    case Utf16Be: {
        QString s(raw.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i)
            s[i] = QChar(char16_t((uchar(raw[2 * i]) << 8) | uchar(raw[2 * i + 1])));
        return s;
    }
    case Utf16: {
        bool littleEndian = true;
        qsizetype start = 0;
        if (raw.size() >= 2) {
            if (uchar(raw[0]) == 0xFE && uchar(raw[1]) == 0xFF) {
                littleEndian = false;
                start = 2;
            } else if (uchar(raw[0]) == 0xFF && uchar(raw[1]) == 0xFE) {
                start = 2;
            }
        }
        QString s((raw.size() - start) / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i) {
            const uchar a = uchar(raw[start + 2 * i]);
            const uchar b = uchar(raw[start + 2 * i + 1]);
            s[i] = QChar(char16_t(littleEndian ? (b << 8) | a : (a << 8) | b));
        }
        return s;
    }
    default:
        return QString::fromLatin1(raw);
    }
}

// UTF-16 little endian with a byte-order mark, as 2.3 readers expect.
QByteArray encodeUtf16(const QString& s)
{
    QByteArray out;
    out.reserve(2 + 2 * s.size());
    out.append(char(0xFF)).append(char(0xFE));
    for (QChar c : s) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QByteArray terminator(int enc)
{
    return QByteArray(terminatorWidth(enc), '\0');
}

// Reads the NUL-separated strings of a text body (after the encoding byte).
QStringList splitStrings(const QByteArray& data, qsizetype pos, int enc)
{
    QStringList out;
    while (pos < data.size()) {
        const qsizetype end = stringEnd(data, pos, enc);
        out << decodeString(data.mid(pos, end - pos), enc);
        pos = end + terminatorWidth(enc);
    }
    // A trailing terminator does not start another string.
    while (out.size() > 1 && out.last().isEmpty())
        out.removeLast();
    return out;
}

namespace {


// A compressed frame may inflate to at most this many bytes: enough for any
// real picture. All compressed frames of one tag together may inflate to at
// most the larger budget, so that a hostile tag of many small frames cannot
// exhaust memory or make a tag too large to write back.
constexpr std::uint32_t kMaxInflatedSize = 64u << 20;
constexpr std::int64_t kMaxInflatedPerTag = 128 << 20;

// Frames of at most this many bytes hold nothing.
constexpr int kEmptyFrameSize = 1;

std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void putBe32(unsigned char* p, std::uint32_t v)
{
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

enum class Inflated { Ok, Damaged, TooLarge };

// Inflates zlib data to at most `limit` bytes. The output grows with what
// the data really holds, so a declared size costs nothing until the data
// fills it.
Inflated inflateFrame(const QByteArray& in, std::int64_t limit, QByteArray& out)
{
    if (limit <= 0)
        return Inflated::TooLarge;
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK)
        return Inflated::Damaged;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    qsizetype capacity = qsizetype(std::min<std::int64_t>(limit, std::max<std::int64_t>(4096, 4 * std::int64_t(in.size()))));
    out.resize(capacity);
    Inflated result = Inflated::Ok;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + zs.total_out;
        zs.avail_out = uInt(capacity - qsizetype(zs.total_out));
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            break;
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || zs.avail_out > 0) {
            // Damaged data, or the data ended before the stream did.
            result = Inflated::Damaged;
            break;
        }
        if (capacity >= limit) {
            result = Inflated::TooLarge;
            break;
        }
        capacity = qsizetype(std::min<std::int64_t>(limit, 2 * std::int64_t(capacity)));
        out.resize(capacity);
    }
    const qsizetype produced = qsizetype(zs.total_out);
    inflateEnd(&zs);
    if (result != Inflated::Ok) {
        out.clear();
        return result;
    }
    out.resize(produced);
    out.squeeze();
    return Inflated::Ok;
}

bool needsReencoding(int enc)
{
    return enc == Utf16Be || enc == Utf8;
}

// Re-encodes one string field: returns the bytes in the target encoding.
QByteArray reencode(const QString& s, int targetEnc)
{
    return targetEnc == Utf16 ? encodeUtf16(s) : s.toLatin1();
}

// A text frame (T*** but TXXX): joins several strings with "/" and brings
// UTF-8 and big-endian UTF-16 to UTF-16 with a byte-order mark.
QByteArray convertTextBody(const QByteArray& data)
{
    if (data.isEmpty())
        return data;
    const int enc = uchar(data[0]);
    if (enc > Utf8)
        return data;
    const QStringList parts = splitStrings(data, 1, enc);
    if (!needsReencoding(enc) && parts.size() <= 1)
        return data;
    const int target = needsReencoding(enc) ? Utf16 : enc;
    QByteArray out(1, char(target));
    out += reencode(parts.join(QLatin1Char('/')), target);
    return out;
}

// A body of: encoding, `fixed` bytes, description string, then either one
// more string (COMM, USLT, TXXX, WXXX-with-latin-url) or binary data.
QByteArray convertDescribedBody(const QByteArray& data, int fixedBytes, bool restIsText, bool restIsLatin1)
{
    if (data.size() < 1 + fixedBytes)
        return data;
    const int enc = uchar(data[0]);
    if (!needsReencoding(enc))
        return data;
    const qsizetype descStart = 1 + fixedBytes;
    const qsizetype descEnd = stringEnd(data, descStart, enc);
    const QString desc = decodeString(data.mid(descStart, descEnd - descStart), enc);
    const qsizetype restStart = std::min<qsizetype>(data.size(), descEnd + terminatorWidth(enc));
    QByteArray out(1, char(Utf16));
    out += data.mid(1, fixedBytes);
    out += encodeUtf16(desc) + terminator(Utf16);
    if (restIsText && !restIsLatin1)
        out += encodeUtf16(splitStrings(data, restStart, enc).join(QLatin1Char('/')));
    else
        out += data.mid(restStart);
    return out;
}

// APIC: encoding, MIME type (Latin-1, NUL), picture type, description, data.
QByteArray convertPictureBody(const QByteArray& data)
{
    if (data.size() < 2)
        return data;
    const int enc = uchar(data[0]);
    if (!needsReencoding(enc))
        return data;
    const qsizetype mimeEnd = data.indexOf('\0', 1);
    if (mimeEnd < 0 || mimeEnd + 2 > data.size())
        return data;
    const qsizetype descStart = mimeEnd + 2;
    const qsizetype descEnd = stringEnd(data, descStart, enc);
    const QString desc = decodeString(data.mid(descStart, descEnd - descStart), enc);
    QByteArray out(1, char(Utf16));
    out += data.mid(1, mimeEnd); // MIME type and its NUL
    out += data[mimeEnd + 1];     // picture type
    out += encodeUtf16(desc) + terminator(Utf16);
    out += data.mid(std::min<qsizetype>(data.size(), descEnd + terminatorWidth(enc)));
    return out;
}

Id3v2Frame textFrame(const char* id, const QString& text)
{
    Id3v2Frame f;
    f.id = id;
    f.data = QByteArray(1, char(Latin1)) + text.toLatin1();
    return f;
}

// A 2.4 TCON of several values in 2.3 form: genre codes (numbers, RX and
// CR) become references, "(17)(RX)", followed by the texts joined with "/"
// ("17", "Jazz" become "(17)Jazz", as other writers write it); a text that
// starts with "(" gets the escape "((".
QByteArray convertGenreBody(const QByteArray& data)
{
    if (data.isEmpty() || uchar(data[0]) > Utf8)
        return data;
    const int enc = uchar(data[0]);
    const QStringList parts = splitStrings(data, 1, enc);
    if (parts.size() <= 1)
        return convertTextBody(data);
    QString codes;
    QStringList texts;
    for (const QString& part : parts) {
        bool number = false;
        const int n = part.toInt(&number);
        if ((number && n >= 0 && n <= 255 && part.size() <= 3) || part == QLatin1String("RX") || part == QLatin1String("CR"))
            codes += QLatin1Char('(') + part + QLatin1Char(')');
        else if (!part.isEmpty())
            texts << (part.startsWith(QLatin1Char('(')) ? QLatin1Char('(') + part : part);
    }
    const QString text = codes + texts.join(QLatin1Char('/'));
    const int target = needsReencoding(enc) ? Utf16 : enc;
    return QByteArray(1, char(target)) + reencode(text, target);
}

// Brings the content of one 2.4 frame to 2.3; some frames become others.
void convertFrom24(Id3v2Frame frame, QList<Id3v2Frame>& out, bool hasYear)
{
    const QByteArray& id = frame.id;
    if (id == "TDRC" || id == "TDOR") {
        const QStringList parts = splitStrings(frame.data, 1, frame.data.isEmpty() ? 0 : uchar(frame.data[0]));
        const QString stamp = parts.isEmpty() ? QString() : parts.first().trimmed();
        if (id == "TDOR") {
            if (stamp.size() >= 4)
                out.append(textFrame("TORY", stamp.left(4)));
            return;
        }
        if (!hasYear && stamp.size() >= 4)
            out.append(textFrame("TYER", stamp.left(4)));
        if (stamp.size() >= 10 && stamp[4] == QLatin1Char('-') && stamp[7] == QLatin1Char('-'))
            out.append(textFrame("TDAT", stamp.mid(8, 2) + stamp.mid(5, 2)));
        if (stamp.size() >= 16 && stamp[10] == QLatin1Char('T') && stamp[13] == QLatin1Char(':'))
            out.append(textFrame("TIME", stamp.mid(11, 2) + stamp.mid(14, 2)));
        return;
    }
    if (id == "TIPL" || id == "TMCL") {
        frame.id = "IPLS";
        if (!frame.data.isEmpty() && needsReencoding(uchar(frame.data[0]))) {
            const int enc = uchar(frame.data[0]);
            QByteArray body(1, char(Utf16));
            for (const QString& s : splitStrings(frame.data, 1, enc))
                body += encodeUtf16(s) + terminator(Utf16);
            frame.data = body;
        }
        out.append(frame);
        return;
    }
    if (id == "TXXX")
        frame.data = convertDescribedBody(frame.data, 0, true, false);
    else if (id == "WXXX")
        frame.data = convertDescribedBody(frame.data, 0, true, true);
    else if (id == "COMM" || id == "USLT")
        frame.data = convertDescribedBody(frame.data, 3, true, false);
    else if (id == "APIC")
        frame.data = convertPictureBody(frame.data);
    else if (id == "TCON")
        frame.data = convertGenreBody(frame.data);
    else if (id.startsWith('T'))
        frame.data = convertTextBody(frame.data);
    out.append(frame);
}

struct WalkResult {
    QList<Id3v2Frame> frames;
    QList<Id3v2Frame> originals;
    QList<int> originParts;
    QStringList problems;
    int framesLeftOut = 0;
    bool clean = true; // ended at padding or exactly at the end
};

// Inflates a compressed frame's payload in place, within its own limit and
// what is left of the tag's budget; false (with the problem recorded) when
// the frame cannot be read: it is then kept as stored.
bool inflateWithin(const QByteArray& in, std::uint32_t declared, const QByteArray& id, QByteArray& payload, WalkResult& r,
    std::int64_t& inflatedTotal)
{
    if (declared == 0 || declared > kMaxInflatedSize) {
        // Nothing, or an absurd size: no writer declares either.
        r.problems << QStringLiteral("compressed frame %1 is damaged; it is kept as it is").arg(QString::fromLatin1(id));
        return false;
    }
    QByteArray inflated;
    switch (inflateFrame(in, std::min<std::int64_t>(declared, kMaxInflatedPerTag - inflatedTotal), inflated)) {
    case Inflated::Ok:
        inflatedTotal += inflated.size();
        payload = inflated;
        return true;
    case Inflated::TooLarge:
        r.problems << QStringLiteral("compressed frame %1 is too large to read; it is kept as it is").arg(QString::fromLatin1(id));
        return false;
    case Inflated::Damaged:
        break;
    }
    r.problems << QStringLiteral("compressed frame %1 is damaged; it is kept as it is").arg(QString::fromLatin1(id));
    return false;
}

struct HeaderScan {
    bool whole = false; // ends at the end, or at padding of zero bytes only
    int frames = 0;
};

// Passes from frame header to frame header without reading the frames.
HeaderScan scanHeaders(const QByteArray& body, qsizetype pos, bool syncsafeSizes)
{
    HeaderScan r;
    const unsigned char* b = bytes(body);
    while (pos + 10 <= body.size()) {
        if (b[pos] == 0) {
            for (qsizetype i = pos; i < body.size(); ++i)
                if (b[i] != 0)
                    return r;
            r.whole = true;
            return r;
        }
        if (!isFrameId(body.constData() + pos, 4))
            return r;
        const std::uint32_t size = syncsafeSizes ? syncsafe(b + pos + 4) : be32(b + pos + 4);
        if (qsizetype(size) > body.size() - pos - 10)
            return r;
        ++r.frames;
        pos += 10 + qsizetype(size);
    }
    for (; pos < body.size(); ++pos)
        if (b[pos] != 0)
            return r;
    r.whole = true;
    return r;
}

// Walks the frames of a 2.3 or 2.4 body.
WalkResult walkFrames(const QByteArray& body, qsizetype start, int major, bool syncsafeSizes, bool tagUnsync)
{
    WalkResult r;
    const unsigned char* b = bytes(body);
    qsizetype pos = start;
    bool hasYear = false;
    std::int64_t inflatedTotal = 0;
    QList<Id3v2Frame> raw;
    QList<Id3v2Frame> raw24; // 2.4: each frame of `raw` as the tag holds it
    while (pos + 10 <= body.size()) {
        if (b[pos] == 0)
            break; // padding
        if (!isFrameId(body.constData() + pos, 4)) {
            r.problems << QStringLiteral("unreadable bytes after the last frame were left out");
            r.clean = false;
            break;
        }
        const std::uint32_t size = syncsafeSizes ? syncsafe(b + pos + 4) : be32(b + pos + 4);
        const QByteArray id(body.constData() + pos, 4);
        if (qsizetype(size) > body.size() - pos - 10) {
            r.problems << QStringLiteral("frame %1 runs past the end of the tag and was left out").arg(QString::fromLatin1(id));
            ++r.framesLeftOut;
            r.clean = false;
            break;
        }
        const unsigned char statusFlags = b[pos + 8];
        const unsigned char formatFlags = b[pos + 9];
        QByteArray data = body.mid(pos + 10, size);
        pos += 10 + qsizetype(size);
        // A frame of 0 or 1 bytes holds nothing (at most a text encoding):
        // other readers pass over it, and so do we, without a word; it is
        // not written back.
        if (size <= kEmptyFrameSize)
            continue;
        Id3v2Frame frame;
        frame.id = id;
        if (major == 3) {
            const bool compressed = formatFlags & 0x80;
            const bool encrypted = formatFlags & 0x40;
            const bool grouped = formatFlags & 0x20;
            if (encrypted) {
                frame.flags = std::uint16_t((statusFlags << 8) | formatFlags);
                frame.data = data;
                raw.append(frame);
                continue;
            }
            // A compressed frame that does not inflate is kept as stored:
            // a write of other fields must not lose it.
            auto keepStored = [&] {
                frame.flags = std::uint16_t((statusFlags << 8) | formatFlags);
                frame.data = data;
                raw.append(frame);
            };
            qsizetype off = 0;
            std::uint32_t declared = 0;
            if (compressed) {
                if (data.size() < 4) {
                    r.problems << QStringLiteral("compressed frame %1 is damaged; it is kept as it is").arg(QString::fromLatin1(id));
                    keepStored();
                    continue;
                }
                declared = be32(bytes(data));
                off = 4;
            }
            if (grouped)
                off += 1;
            QByteArray payload = data.mid(off);
            if (compressed) {
                // The declared size is the most the data may inflate to.
                if (!inflateWithin(payload, declared, id, payload, r, inflatedTotal)) {
                    keepStored();
                    continue;
                }
            }
            if (payload.isEmpty()) {
                r.problems << QStringLiteral("empty frame %1 was left out").arg(QString::fromLatin1(id));
                continue;
            }
            // Decoded to a single byte, it holds nothing either.
            if (payload.size() <= kEmptyFrameSize)
                continue;
            frame.flags = std::uint16_t(statusFlags << 8) & 0xE000;
            frame.data = payload;
            raw.append(frame);
        } else {
            const bool grouped = formatFlags & 0x40;
            const bool compressed = formatFlags & 0x08;
            const bool encrypted = formatFlags & 0x04;
            const bool unsync = (formatFlags & 0x02) || tagUnsync;
            const bool lengthIndicator = formatFlags & 0x01;
            qsizetype off = 0;
            char group = 0, method = 0;
            if (grouped && off < data.size())
                group = data[off++];
            if (encrypted && off < data.size())
                method = data[off++];
            std::uint32_t declared = 0;
            if (lengthIndicator) {
                if (data.size() < off + 4) {
                    r.problems << QStringLiteral("frame %1 is damaged and was left out").arg(QString::fromLatin1(id));
                    ++r.framesLeftOut;
                    continue;
                }
                declared = syncsafe(bytes(data) + off);
                off += 4;
            }
            QByteArray payload = data.mid(off);
            if (unsync)
                payload = resynchronise(payload);
            // The status flags move from 2.4 positions (0x40, 0x20, 0x10) to
            // 2.3 positions (0x80, 0x40, 0x20).
            const std::uint16_t status23 = std::uint16_t((statusFlags & 0x70) << 1) << 8;
            if (encrypted) {
                QByteArray kept;
                std::uint16_t format23 = 0x40;
                if (compressed) {
                    format23 |= 0x80;
                    QByteArray size(4, '\0');
                    putBe32(reinterpret_cast<unsigned char*>(size.data()), declared);
                    kept += size;
                }
                kept += method;
                if (grouped) {
                    format23 |= 0x20;
                    kept += group;
                }
                frame.flags = status23 | format23;
                frame.data = kept + payload;
                raw.append(frame);
                raw24.append({ id, std::uint16_t((statusFlags << 8) | formatFlags | (tagUnsync ? 0x02 : 0)), data });
                continue;
            }
            if (compressed) {
                const QByteArray stored = payload;
                // As in 2.3, the declared size is the most the data may
                // inflate to: a frame whose data inflates to fewer bytes is
                // read (as other readers do), and it reads the same once it
                // is written back in 2.3 layout.
                if (!inflateWithin(payload, declared ? declared : kMaxInflatedSize, id, payload, r, inflatedTotal)) {
                    // Kept as stored, in 2.3 layout (decompressed size first),
                    // so that a write of other fields does not lose it.
                    QByteArray size(4, '\0');
                    putBe32(reinterpret_cast<unsigned char*>(size.data()), declared);
                    std::uint16_t format23 = 0x80;
                    QByteArray kept = size;
                    if (grouped) {
                        format23 |= 0x20;
                        kept += group;
                    }
                    frame.flags = status23 | format23;
                    frame.data = kept + stored;
                    raw.append(frame);
                    raw24.append({ id, std::uint16_t((statusFlags << 8) | formatFlags | (tagUnsync ? 0x02 : 0)), data });
                    continue;
                }
            }
            if (payload.isEmpty()) {
                r.problems << QStringLiteral("empty frame %1 was left out").arg(QString::fromLatin1(id));
                continue;
            }
            // Decoded to a single byte, it holds nothing either.
            if (payload.size() <= kEmptyFrameSize)
                continue;
            frame.flags = status23 & 0xE000;
            frame.data = payload;
            if (frame.id == "TYER")
                hasYear = true;
            raw.append(frame);
            raw24.append({ id, std::uint16_t(((statusFlags & 0x70) << 8) | (grouped ? 0x40 : 0)),
                (grouped ? QByteArray(1, group) : QByteArray()) + payload });
        }
    }
    if (major == 4) {
        for (const Id3v2Frame& f : raw)
            if (f.id == "TYER")
                hasYear = true;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const Id3v2Frame& f = raw[i];
            const qsizetype first = r.frames.size();
            if (!f.isOpaque())
                convertFrom24(f, r.frames, hasYear);
            if (r.frames.size() == first)
                r.frames.append(f); // nothing to convert it to: kept as it is
            const int origin = int(r.originals.size());
            r.originals.append(raw24[i]);
            r.originParts.append(int(r.frames.size() - first));
            for (qsizetype k = first; k < r.frames.size(); ++k)
                r.frames[k].origin = origin;
        }
    } else {
        r.frames = raw;
    }
    return r;
}

// Walks the frames of a 2.2 body (three-character ids, 24-bit sizes); the
// frames keep their ids, the id3lib bridge converts them.
WalkResult walkFrames22(const QByteArray& body)
{
    WalkResult r;
    const unsigned char* b = bytes(body);
    qsizetype pos = 0;
    while (pos + 6 <= body.size()) {
        if (b[pos] == 0)
            break;
        if (!isFrameId(body.constData() + pos, 3)) {
            r.problems << QStringLiteral("unreadable bytes after the last frame were left out");
            break;
        }
        const std::uint32_t size = (std::uint32_t(b[pos + 3]) << 16) | (std::uint32_t(b[pos + 4]) << 8) | b[pos + 5];
        const QByteArray id(body.constData() + pos, 3);
        if (qsizetype(size) > body.size() - pos - 6) {
            r.problems << QStringLiteral("frame %1 runs past the end of the tag and was left out").arg(QString::fromLatin1(id));
            ++r.framesLeftOut;
            break;
        }
        if (size > std::uint32_t(kEmptyFrameSize)) {
            Id3v2Frame f;
            f.id = id;
            f.data = body.mid(pos + 6, size);
            r.frames.append(f);
        }
        pos += 6 + qsizetype(size);
    }
    return r;
}

} // namespace

std::uint32_t syncsafe(const unsigned char* p)
{
    return (std::uint32_t(p[0] & 0x7F) << 21) | (std::uint32_t(p[1] & 0x7F) << 14) | (std::uint32_t(p[2] & 0x7F) << 7) | (p[3] & 0x7F);
}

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
    if (available < kHeaderSize || h[0] != 'I' || h[1] != 'D' || h[2] != '3')
        return 0;
    if (h[3] == 0xFF || h[4] == 0xFF)
        return 0;
    for (int i = 6; i < 10; ++i)
        if (h[i] & 0x80)
            return 0;
    std::int64_t size = kHeaderSize + syncsafe(h + 6);
    if (h[3] == 4 && (h[5] & 0x10))
        size += kHeaderSize;
    return size;
}

QList<Id3v2Frame> withOneInvolvedPeopleList(const QList<Id3v2Frame>& frames)
{
    int first = -1;
    int count = 0;
    for (int i = 0; i < frames.size(); ++i)
        if (frames[i].id == "IPLS" && !frames[i].isOpaque() && !frames[i].data.isEmpty() && uchar(frames[i].data[0]) <= Utf8) {
            first = first < 0 ? i : first;
            ++count;
        }
    if (count < 2)
        return frames;
    QStringList strings;
    for (const Id3v2Frame& f : frames)
        if (f.id == "IPLS" && !f.isOpaque() && !f.data.isEmpty() && uchar(f.data[0]) <= Utf8) {
            QStringList own = splitStrings(f.data, 1, uchar(f.data[0]));
            // Role and name pairs: a role without a name gets an empty one.
            if (own.size() % 2 != 0)
                own << QString();
            strings += own;
        }
    bool latin = true;
    for (const QString& str : strings)
        for (QChar c : str)
            latin = latin && c.unicode() <= 0xFF;
    const int enc = latin ? Latin1 : Utf16;
    QByteArray body(1, char(enc));
    for (const QString& str : strings)
        body += reencode(str, enc) + terminator(enc);
    QList<Id3v2Frame> out;
    out.reserve(frames.size() - count + 1);
    for (int i = 0; i < frames.size(); ++i) {
        const Id3v2Frame& f = frames[i];
        const bool merged = f.id == "IPLS" && !f.isOpaque() && !f.data.isEmpty() && uchar(f.data[0]) <= Utf8;
        if (i == first)
            out.append({ f.id, f.flags, body });
        else if (!merged)
            out.append(f);
    }
    return out;
}

QList<QByteArray> frameIds(const QByteArray& tag)
{
    QList<QByteArray> ids;
    const std::int64_t total = tagSizeFromHeader(bytes(tag), tag.size());
    if (total == 0)
        return ids;
    const bool syncsafeSizes = uchar(tag[3]) == 4;
    const qsizetype end = qsizetype(std::min<std::int64_t>(total, tag.size()));
    const unsigned char* b = bytes(tag);
    qsizetype pos = kHeaderSize;
    while (pos + 10 <= end && b[pos] != 0 && isFrameId(tag.constData() + pos, 4)) {
        const std::uint32_t size = syncsafeSizes ? syncsafe(b + pos + 4) : be32(b + pos + 4);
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
        if (uchar(data[i]) == 0xFF && i + 1 < data.size() && data[i + 1] == 0)
            ++i;
    }
    return out;
}

namespace {

// Whether a frame header that fits the body starts at `pos` (sizes in
// either layout of 2.4).
bool frameHeaderAt(const QByteArray& body, qsizetype pos, int major)
{
    if (pos + 10 > body.size() || !isFrameId(body.constData() + pos, 4))
        return false;
    const unsigned char* b = bytes(body) + pos + 4;
    const qsizetype room = body.size() - pos - 10;
    return qsizetype(be32(b)) <= room || (major == 4 && qsizetype(syncsafe(b)) <= room);
}

// Where the frames start after an extended header; -1 when it cannot be
// passed. An extended header of a size no writer uses, where a frame header
// starts right after the tag header, is a flag set by mistake (old iTunes
// versions): the frames start there, as other readers find them.
qsizetype framesStart(const QByteArray& body, int major)
{
    if (major == 3) {
        // The size does not count itself: 6 bytes, or 10 with a CRC.
        const std::uint32_t size = body.size() >= 4 ? be32(bytes(body)) : 0;
        if ((size == 6 || size == 10) && qsizetype(size) + 4 <= body.size())
            return 4 + qsizetype(size);
        if (frameHeaderAt(body, 0, major))
            return 0;
        if (body.size() >= 4 && qsizetype(size) + 4 <= body.size())
            return 4 + qsizetype(size);
        return -1;
    }
    // 2.4: the size counts itself, is syncsafe and is followed by a flag
    // byte count of 1.
    const std::uint32_t size = body.size() >= 6 ? syncsafe(bytes(body)) : 0;
    if (size >= 6 && qsizetype(size) <= body.size() && body[4] == 1)
        return qsizetype(size);
    if (frameHeaderAt(body, 0, major))
        return 0;
    if (size >= 6 && qsizetype(size) <= body.size())
        return qsizetype(size);
    return -1;
}

} // namespace

Id3v2TagImage parse(const QByteArray& region, FrameSizes sizes)
{
    Id3v2TagImage image;
    const std::int64_t total = tagSizeFromHeader(bytes(region), region.size());
    if (total == 0)
        return image;
    const unsigned char* h = bytes(region);
    const int major = h[3];
    const unsigned char flags = h[5];
    if (major < 2 || major > 4) {
        // A tag of a version nobody writes: not ours to read or replace.
        image.problems << QStringLiteral("ID3v2.%1 tags are not supported").arg(major);
        return image;
    }
    image.majorVersion = major;
    image.regionSize = total;
    const std::uint32_t bodySize = syncsafe(h + 6);
    QByteArray body = region.mid(kHeaderSize, bodySize);
    if (body.size() < qsizetype(bodySize))
        image.problems << QStringLiteral("the tag is cut short");

    if (major == 2) {
        if (flags & 0x40) {
            image.problems << QStringLiteral("compressed ID3v2.2 tags cannot be read");
            image.framesLeftOut = 1;
            return image;
        }
        if (flags & 0x80)
            body = resynchronise(body);
        WalkResult r = walkFrames22(body);
        image.frames = r.frames;
        image.problems += r.problems;
        image.framesLeftOut += r.framesLeftOut;
        return image;
    }

    qsizetype start = 0;
    if (major == 3 && (flags & 0x80))
        body = resynchronise(body);
    if (flags & 0x40) {
        start = framesStart(body, major);
        if (start < 0) {
            image.problems << QStringLiteral("the extended header is damaged");
            // The frames behind it cannot be found: a tag written from
            // this reading would lose them.
            if (!body.isEmpty() && body[0] != 0)
                image.framesLeftOut = 1;
            return image;
        }
    }
    if (major == 3) {
        WalkResult r = walkFrames(body, start, 3, false, false);
        image.frames = r.frames;
        image.problems += r.problems;
        image.framesLeftOut += r.framesLeftOut;
        return image;
    }

    const bool tagUnsync = flags & 0x80;
    // Old iTunes versions put plain 32-bit sizes into 2.4 tags. Where the
    // sizes differ, the reading that walks the whole tag from frame header to
    // frame header wins: syncsafe unless only the plain reading ends cleanly
    // (at the end, or at padding of zero bytes), or both do and the plain one
    // passes more frames.
    bool plainSizes = sizes == FrameSizes::Plain;
    if (sizes == FrameSizes::Detect) {
        const HeaderScan bySyncsafe = scanHeaders(body, start, true);
        const HeaderScan byPlain = scanHeaders(body, start, false);
        plainSizes = byPlain.whole && (!bySyncsafe.whole || byPlain.frames > bySyncsafe.frames);
    }
    WalkResult r = walkFrames(body, start, 4, !plainSizes, tagUnsync);
    image.originals = r.originals;
    image.originParts = r.originParts;
    image.frames = r.frames;
    image.problems += r.problems;
    image.framesLeftOut += r.framesLeftOut;
    return image;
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
    memset(p, 0, kHeaderSize);
    p[0] = 'I';
    p[1] = 'D';
    p[2] = '3';
    p[3] = 3;
    putSyncsafe(p + 6, std::uint32_t(body + padding));
    serializeInto(p + kHeaderSize, frames);
    memset(p + kHeaderSize + body, 0, size_t(padding));
    return out;
}

} // namespace id3v2

} // namespace zr
