/*
 * Checks how setting values are turned into text and back: colours, comma lists and bit strings.
 * The parsers accept damaged text without reporting an error, so the tables fix what each one
 * falls back to. The formatters are checked for the exact text they write.
 */
#include "settings/ValueEncoding.h"

#include <gtest/gtest.h>

using namespace zr::settings;

TEST(ValueEncoding, ColoursReadBase16AndWriteWithoutLeadingZeros)
{
    // Reading stops at the first character that is no hex digit, so "12g4" gives 0x12, and text
    // without digits gives 0. "100000000" is one more than 32 bits hold and is held at 0xffffffff.
    struct Case {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        { "00fff5e7", 0xfff5e7 },
        { "fff5e7", 0xfff5e7 },
        { "FF", 0xff },
        { "0", 0 },
        { "", 0 },
        { "zz", 0 },
        { "  0x1A", 0x1a },
        { "12g4", 0x12 },
        { "100000000", 0xffffffff },
        { "005063af", 0x5063af },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseColour(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(formatColour(0xfff5e7), QStringLiteral("fff5e7"));
    EXPECT_EQ(formatColour(0xff), QStringLiteral("ff"));
    EXPECT_EQ(formatColour(0), QStringLiteral("0"));
    // The default alternate-row colour: red E7, green F5, blue FF.
    const std::uint32_t pale = parseColour(QStringLiteral("00fff5e7"));
    EXPECT_EQ(colourRed(pale), 0xE7);
    EXPECT_EQ(colourGreen(pale), 0xF5);
    EXPECT_EQ(colourBlue(pale), 0xFF);
    // Red is the lowest byte and blue the highest of the three, so AF, 63, 50 becomes 0x5063af and
    // not 0xaf6350.
    EXPECT_EQ(colourFromRgb(0xAF, 0x63, 0x50), 0x5063afu);
}

TEST(ValueEncoding, CommaListStopsAtMissingCommaOrEmptyElement)
{
    // An element counts only once its comma is seen, so "2,0,1" loses the 1. A max of -1 sets no
    // limit, and an element without a number, such as "x", reads as 0.
    struct Case {
        const char* text;
        int max;
        QList<int> numbers;
    } cases[] = {
        { "2,0,1,", -1, { 2, 0, 1 } },
        { "2,0,1", -1, { 2, 0 } },
        { "3,,1,", -1, { 3 } },
        { ",1,", -1, {} },
        { "", -1, {} },
        { "x,7y, 4,-2,", -1, { 0, 7, 4, -2 } },
        { "1,2,3,4,", 2, { 1, 2 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseCommaList(QString::fromLatin1(c.text), c.max), c.numbers) << c.text;
    EXPECT_EQ(formatCommaList({ 2, 0, 1 }), QStringLiteral("2,0,1,"));
    EXPECT_EQ(formatCommaList({}), QString());
}

TEST(ValueEncoding, BitStringTakesTheLowestBitOfEachDigit)
{
    // Passed as the fallback: text that is not exactly seven characters long gives it back whole.
    // Within seven characters, 3, 1 and 9 are odd and set their bit, while letters leave it clear.
    const std::array<bool, 7> all { true, true, true, true, true, true, true };
    struct Case {
        const char* text;
        std::array<bool, 7> bits;
    } cases[] = {
        { "1010101", { true, false, true, false, true, false, true } },
        { "3210a9x", { true, false, true, false, false, true, false } },
        { "101", all },
        { "10101010", all },
        { "", all },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseBitString(QString::fromLatin1(c.text), all), c.bits) << c.text;
    EXPECT_EQ(formatBitString<7>({ true, false, true, false, true, false, true }), QStringLiteral("1010101"));
}
