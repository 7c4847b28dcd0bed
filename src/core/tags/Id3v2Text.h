#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Text, comment and lyrics frame bodies (2.3 layout), read and made by the
// ID3v2 standard: encoding 0 is ISO-8859-1, encoding 1 UTF-16 after a
// byte-order mark. The legacy code page of ID3v1 blocks plays no part here.
namespace zr::id3v2text {

// The values of a text frame (T*** but TXXX), in order; empty values of a
// list are kept, a body without text gives no value.
QStringList values(const QByteArray& body);
// The values joined as one text ("/" between them, as the 2.3 conversion
// of a 2.4 tag joins them).
QString joined(const QByteArray& body);

// A comment or lyrics body (COMM, USLT): language, description, text.
struct Described {
    QByteArray language; // three bytes as stored
    QString description;
    QString text;
};
std::optional<Described> described(const QByteArray& body);

// Whether every character fits ISO-8859-1.
bool fitsLatin1(const QString& text);

// A text frame body: ISO-8859-1 when the text fits it, else UTF-16 with a
// byte-order mark. The text ends at its first NUL.
QByteArray textBody(const QString& text);
// A comment or lyrics body; an empty description of a UTF-16 body is a
// byte-order mark and the terminator (FF FE 00 00), which every reader
// takes for a UTF-16 string.
QByteArray describedBody(const QByteArray& language, const QString& description, const QString& text);

// Whether three bytes are a usable language code (letters only).
bool isLanguage(const QByteArray& language);

} // namespace zr::id3v2text
