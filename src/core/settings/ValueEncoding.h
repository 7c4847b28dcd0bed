#pragma once

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

// The value encodings of the settings file, as pure functions over texts.
namespace zr::settings {

// Colour 0x00BBGGRR. Read base 16 as strtoul does (leading blanks, an
// optional "0x", leading zeros; stops at the first character that is not a
// hexadecimal digit; 0 when there is none; saturates at 0xFFFFFFFF); written
// as lower-case hexadecimal without leading zeros.
std::uint32_t parseColour(const QString& text);
QString formatColour(std::uint32_t colour);

// The components of a 0x00BBGGRR colour, and the colour of three components.
constexpr int colourRed(std::uint32_t c)
{
    return int(c & 0xFF);
}
constexpr int colourGreen(std::uint32_t c)
{
    return int((c >> 8) & 0xFF);
}
constexpr int colourBlue(std::uint32_t c)
{
    return int((c >> 16) & 0xFF);
}
constexpr std::uint32_t colourFromRgb(int r, int g, int b)
{
    return std::uint32_t(r & 0xFF) | (std::uint32_t(g & 0xFF) << 8) | (std::uint32_t(b & 0xFF) << 16);
}

// Comma list: each number followed by one comma. Reading takes at most
// `maxCount` numbers (all when negative) and stops at a missing comma or an
// empty element; an element is read by its leading decimal number.
QList<int> parseCommaList(const QString& text, int maxCount = -1);
QString formatCommaList(const QList<int>& numbers);

// Bit string of N options: used only when exactly N characters long
// (otherwise the fallback); each character gives the lowest bit of its
// decimal value, so "1" and "3" are on, "0", "2" and letters are off.
template <std::size_t N> std::array<bool, N> parseBitString(const QString& text, const std::array<bool, N>& fallback)
{
    if (text.size() != qsizetype(N))
        return fallback;
    std::array<bool, N> bits {};
    for (std::size_t i = 0; i < N; ++i) {
        const QChar c = text[qsizetype(i)];
        const int digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
        bits[i] = (digit & 1) != 0;
    }
    return bits;
}

template <std::size_t N> QString formatBitString(const std::array<bool, N>& bits)
{
    QString text;
    text.reserve(qsizetype(N));
    for (bool b : bits)
        text += b ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

} // namespace zr::settings
