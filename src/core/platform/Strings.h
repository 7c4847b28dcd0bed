#pragma once

#include <QString>
#include <cstdint>

// Small text helpers shared by every part of the core. White space means the
// six ASCII white-space characters (space, tab, line feed, vertical tab, form
// feed, carriage return), as the C library's isspace in the C locale.
namespace zr::text {

inline bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

QString trimRight(const QString& s);
QString trimLeft(const QString& s);
QString trimBoth(const QString& s);

// The decimal number at the start of a text, as atoi reads it: leading white
// space, an optional sign, then digits up to the first non-digit; 0 when there
// are no digits. Saturates instead of overflowing.
std::int64_t leadingInt64(QStringView s);
inline int leadingInt(QStringView s)
{
    const std::int64_t v = leadingInt64(s);
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : int(v));
}

// Whether the last four characters of a path are ".mp3" in any letter case.
bool hasMp3Extension(QStringView path);

} // namespace zr::text
