/*
 * Converts colours and number lists to and from their settings text. The readers report no errors,
 * so odd text still gives some value or a shorter list.
 */
#include "settings/ValueEncoding.h"

#include "platform/Strings.h"

namespace zr::settings {

std::uint32_t parseColour(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text::isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    auto hexDigit = [&](qsizetype at) -> int {
        if (at >= text.size())
            return -1;
        const char16_t c = text[at].unicode();
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // The prefix is skipped only when a hexadecimal digit follows it; for "0xg" reading starts at
    // the 0 and stops at the x, giving 0.
    if (hexDigit(i) == 0 && i + 1 < text.size() && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))
        && hexDigit(i + 2) >= 0)
        i += 2;
    std::uint64_t value = 0;
    for (int d; (d = hexDigit(i)) >= 0; ++i) {
        // The value is at most 0xFFFFFFFF before this step, so 64 bits hold the product and the
        // check below sees the true result.
        value = value * 16 + std::uint64_t(d);
        if (value > 0xFFFFFFFFu)
            return 0xFFFFFFFFu; // as strtoul on overflow, whatever the sign
    }
    const auto v = std::uint32_t(value);
    // Negation wraps modulo 2^32, so "-1" gives 0xFFFFFFFF.
    return negative ? std::uint32_t(0u - v) : v;
}

QString formatColour(std::uint32_t colour)
{
    return QString::number(colour, 16);
}

QList<int> parseCommaList(const QString& text, int maxCount)
{
    QList<int> numbers;
    QStringView rest(text);
    while (maxCount < 0 || numbers.size() < maxCount) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        // "5,,7," gives only 5, and "5,7" also gives only 5 because no comma closes the 7.
        if (comma <= 0)
            break; // no comma left, or an empty element
        numbers.append(text::leadingInt(rest.left(comma)));
        rest = rest.mid(comma + 1);
    }
    return numbers;
}

QString formatCommaList(const QList<int>& numbers)
{
    QString text;
    for (int n : numbers)
        text += QString::number(n) + QLatin1Char(',');
    return text;
}

} // namespace zr::settings
