/*
 * Turns text, comment and lyrics frame bodies into strings and builds such bodies from strings.
 * Byte 0 of a body names the encoding; reading passes it on to split and decode each string, and
 * writing derives it from the characters. The functions share no state, and a body too short to
 * read gives an empty result instead of an error.
 */
#include "tags/Id3v2Text.h"

#include "tags/Id3v2Frames.h"

namespace zr::id3v2text {

namespace {

// A Latin-1 string that is nothing but a UTF-16 byte-order mark: what some
// writers leave for an empty text. It is no text at all.
bool isStrayMark(const QByteArray& raw)
{
    return raw.size() == 2
        && ((uchar(raw[0]) == 0xFF && uchar(raw[1]) == 0xFE) || (uchar(raw[0]) == 0xFE && uchar(raw[1]) == 0xFF));
}

QString decode(const QByteArray& raw, int enc)
{
    // Read as Latin-1, the two bytes would show up as "ÿþ".
    if (enc == id3v2::Latin1 && isStrayMark(raw))
        return {};
    return id3v2::decodeString(raw, enc);
}

QByteArray encoded(const QString& text, bool latin)
{
    return latin ? text.toLatin1() : id3v2::encodeUtf16(text);
}

} // namespace

QStringList values(const QByteArray& body)
{
    if (body.size() < 2)
        return {};
    const int enc = uchar(body[0]);
    // An unknown encoding byte still yields one Latin-1 value here, while described() rejects such
    // a body.
    if (enc > id3v2::Utf8)
        return { QString::fromLatin1(body.mid(1)) };
    QStringList out;
    qsizetype pos = 1;
    while (pos < body.size()) {
        const qsizetype end = id3v2::stringEnd(body, pos, enc);
        out << decode(body.mid(pos, end - pos), enc);
        pos = end + id3v2::terminatorWidth(enc);
    }
    // Latin-1 bytes 00 41 00 00 42 00 00 split into "A", "", "B", ""; only the last one goes.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

QString joined(const QByteArray& body)
{
    return values(body).join(QLatin1Char('/'));
}

std::optional<Described> described(const QByteArray& body)
{
    if (body.size() < 4)
        return std::nullopt;
    const int enc = uchar(body[0]);
    if (enc > id3v2::Utf8)
        return std::nullopt;
    Described d;
    d.language = body.mid(1, 3);
    const qsizetype descEnd = id3v2::stringEnd(body, 4, enc);
    d.description = decode(body.mid(4, descEnd - 4), enc);
    const qsizetype textStart = descEnd + id3v2::terminatorWidth(enc);
    // A body that ends with its description is still valid and keeps an empty text.
    if (textStart < body.size()) {
        const qsizetype textEnd = id3v2::stringEnd(body, textStart, enc);
        d.text = decode(body.mid(textStart, textEnd - textStart), enc);
    }
    return d;
}

bool fitsLatin1(const QString& text)
{
    // Characters above U+FFFF fail too, as their surrogates exceed 0xFF.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

QByteArray textBody(const QString& text)
{
    // Without a NUL, indexOf gives -1 and left(-1) keeps the whole text.
    const QString value = text.left(text.indexOf(QChar(0)));
    const bool latin = fitsLatin1(value);
    return QByteArray(1, char(latin ? id3v2::Latin1 : id3v2::Utf16)) + encoded(value, latin);
}

QByteArray describedBody(const QByteArray& language, const QString& description, const QString& text)
{
    const QString desc = description.left(description.indexOf(QChar(0)));
    // One encoding byte covers both strings, so a single wide character in either makes both
    // UTF-16.
    const bool latin = fitsLatin1(desc) && fitsLatin1(text);
    QByteArray out(1, char(latin ? id3v2::Latin1 : id3v2::Utf16));
    // The language must fill exactly three bytes, because described() expects the description at
    // offset 4.
    out += isLanguage(language) ? language : QByteArray("eng");
    out += encoded(desc, latin) + id3v2::terminator(latin ? id3v2::Latin1 : id3v2::Utf16);
    out += encoded(text, latin);
    return out;
}

bool isLanguage(const QByteArray& language)
{
    if (language.size() != 3)
        return false;
    for (char c : language)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

} // namespace zr::id3v2text
