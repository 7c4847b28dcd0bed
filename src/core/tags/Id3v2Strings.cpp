// The strings of frame bodies: the four text encodings, their terminators,
// decoding one string or a NUL-separated list, and UTF-16 with a byte-order
// mark.
#include "tags/Id3v2Frames.h"

#include <QString>

namespace zr::id3v2 {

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

} // namespace zr::id3v2
