// Bringing the frames of a 2.4 tag to 2.3: texts in UTF-8 or big-endian
// UTF-16 become UTF-16 with a byte-order mark, lists are joined, TDRC and
// TDOR become TYER, TDAT, TIME and TORY, TIPL and TMCL become IPLS (and the
// IPLS frames are merged into one).
#include "tags/Id3v2FrameBytes.h"

#include <QString>
#include <algorithm>

namespace zr::id3v2 {

namespace {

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
    out += data[mimeEnd + 1];    // picture type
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
        if ((number && n >= 0 && n <= 255 && part.size() <= 3) || part == QLatin1String("RX")
            || part == QLatin1String("CR"))
            codes += QLatin1Char('(') + part + QLatin1Char(')');
        else if (!part.isEmpty())
            texts << (part.startsWith(QLatin1Char('(')) ? QLatin1Char('(') + part : part);
    }
    const QString text = codes + texts.join(QLatin1Char('/'));
    const int target = needsReencoding(enc) ? Utf16 : enc;
    return QByteArray(1, char(target)) + reencode(text, target);
}

} // namespace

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

QList<Id3v2Frame> withOneInvolvedPeopleList(const QList<Id3v2Frame>& frames)
{
    int first = -1;
    int count = 0;
    for (int i = 0; i < frames.size(); ++i)
        if (frames[i].id == "IPLS" && !frames[i].isOpaque() && !frames[i].data.isEmpty()
            && uchar(frames[i].data[0]) <= Utf8) {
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

} // namespace zr::id3v2
