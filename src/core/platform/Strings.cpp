/*
 * Trims white space, reads a leading decimal number and tests a path's ending, by plain scans that
 * keep no state between calls.
 */
#include "platform/Strings.h"

namespace zr::text {

QString trimRight(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && isSpace(s.at(end - 1)))
        --end;
    // Text of white space alone brings end down to 0 and gives an empty string; with nothing to
    // cut, the string is returned as it is.
    return end == s.size() ? s : s.left(end);
}

QString trimLeft(const QString& s)
{
    qsizetype start = 0;
    while (start < s.size() && isSpace(s.at(start)))
        ++start;
    return start == 0 ? s : s.mid(start);
}

QString trimBoth(const QString& s)
{
    return trimLeft(trimRight(s));
}

std::int64_t leadingInt64(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isSpace(s.at(i)))
        ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    std::int64_t value = 0;
    bool saturated = false;
    while (i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9')) {
        if (!saturated) {
            value = value * 10 + (s.at(i).unicode() - '0');
            // Tested after each digit, so that the next step, at most value * 10 + 9, cannot
            // overflow.
            if (value > (INT64_MAX - 9) / 10)
                saturated = true;
        }
        ++i;
    }
    if (saturated)
        value = INT64_MAX;
    // Negating cannot overflow either: the lowest result is -INT64_MAX.
    return negative ? -value : value;
}

bool hasMp3Extension(QStringView path)
{
    return path.size() >= 4 && path.right(4).compare(QLatin1String(".mp3"), Qt::CaseInsensitive) == 0;
}

} // namespace zr::text
