/*
 * Checks reading a leading integer, trimming at either end and recognising the mp3 extension, each
 * against fixed examples.
 */
#include "platform/Strings.h"

#include <gtest/gtest.h>

using namespace zr::text;

TEST(Strings, LeadingIntReadsLikeAtoi)
{
    // Blanks may come before the sign but not after it, so "- 5" gives 0. Reading stops at the
    // first other character, as in "3/12", and a number too large is held at INT64_MAX.
    struct Case {
        const char* text;
        long long value;
    } cases[] = {
        { "", 0 },
        { "abc", 0 },
        { "  12abc", 12 },
        { "3/12", 3 },
        { "-7", -7 },
        { "+8", 8 },
        { "\t 07", 7 },
        { "- 5", 0 },
        { "99999999999999999999999", INT64_MAX },
    };
    for (const Case& c : cases)
        EXPECT_EQ(leadingInt64(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Strings, TrimUsesAsciiWhiteSpaceOnly)
{
    EXPECT_EQ(trimRight(QStringLiteral("abc \t\r\n")), QStringLiteral("abc"));
    EXPECT_EQ(trimLeft(QStringLiteral("  abc ")), QStringLiteral("abc "));
    // A no-break space is text, not white space.
    EXPECT_EQ(trimRight(QString::fromUtf8("abc\xc2\xa0")), QString::fromUtf8("abc\xc2\xa0"));
}

TEST(Strings, Mp3ExtensionInAnyCase)
{
    EXPECT_TRUE(hasMp3Extension(u"a.mp3"));
    EXPECT_TRUE(hasMp3Extension(u"a.Mp3"));
    EXPECT_TRUE(hasMp3Extension(u"/x/a.MP3"));
    EXPECT_FALSE(hasMp3Extension(u"a.mp2"));
    // The dot is required, but a name before it is not, as the next case shows.
    EXPECT_FALSE(hasMp3Extension(u"mp3"));
    EXPECT_TRUE(hasMp3Extension(u".mp3"));
}
