/*
 * Checks the parser that splits a file name format into tokens, separators, prefix and suffix, and
 * the matcher that uses the result to take values out of a name. A successful Parse returns 1 and
 * leaves its parts in result(); a failed one returns 0, leaves the lists empty and reports why.
 * Messages go both to the parser's own list and to a front end if one is passed, which a recording
 * front end makes visible. The matching tests first parse their format, so they depend on the
 * parser working.
 */
#include "formats/FormatParse.h"
#include "formats/MatchName.h"
#include "frontend/FrontEnd.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

// The messages are compared whole, so a change of wording in the parser has to be made here too.
const QString kInvalid = QStringLiteral("Invalid Format");
const QString kNull = QStringLiteral("A Null(empty) Separator has been used");
const QString kForbidden = QStringLiteral("a file or folder name can't contain any of the following \\/:*?<>|\"");

// An empty string counts as an item: list({ "" }) is one empty value, while {} is no values, and
// the matching tests depend on that difference.
QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

// EXPECT is used because gtest's ASSERT macros can't return from a function with a result. After a
// failed parse the caller goes on with whatever result() holds.
CParsedFormat parsed(const QString& format)
{
    CFormatParse p(format);
    EXPECT_EQ(p.Parse(), 1) << format.toStdString();
    return p.result();
}

} // namespace

TEST(FormatParse, ValidFormats)
{
    // There is one separator fewer than there are tokens. In "(<Year>) <Album> {<Comment>}" the
    // text before the first token, "(", is the prefix, ") " and " {" are the separators, and the
    // closing "}" is the suffix.
    struct Case {
        const char* format;
        QStringList tokens;
        QStringList separators;
        const char* prefix;
        const char* suffix;
    } cases[] = {
        { "<Artist> - <Title>", list({ "<Artist>", "<Title>" }), list({ " - " }), "", "" },
        { "<Track>. <Artist> - <Title>", list({ "<Track>", "<Artist>", "<Title>" }), list({ ". ", " - " }), "", "" },
        { "[<Artist>]", list({ "<Artist>" }), {}, "[", "]" },
        { "<Artist>", list({ "<Artist>" }), {}, "", "" },
        { "(<Year>) <Album> {<Comment>}", list({ "<Year>", "<Album>", "<Comment>" }), list({ ") ", " {" }), "(", "}" },
        { "<Ignore> - <Ignore> - <Title>", list({ "<Ignore>", "<Ignore>", "<Title>" }), list({ " - ", " - " }), "",
            "" },
        { "<Genre>\t<Track>", list({ "<Genre>", "<Track>" }), list({ "\t" }), "", "" },
    };
    for (const Case& c : cases) {
        const QString format = QString::fromUtf8(c.format);
        RecordingFrontEnd fe;
        CFormatParse p(format);
        // Without a parsed format the checks below mean nothing, so a failure here ends the test,
        // later cases included.
        ASSERT_EQ(p.Parse(&fe), 1) << c.format;
        EXPECT_EQ(p.result().tokenList, c.tokens) << c.format;
        EXPECT_EQ(p.result().separatorList, c.separators) << c.format;
        EXPECT_EQ(p.result().prefix, QString::fromUtf8(c.prefix)) << c.format;
        EXPECT_EQ(p.result().suffix, QString::fromUtf8(c.suffix)) << c.format;
        // The literal name is for formats without tokens, so it must stay empty here.
        EXPECT_TRUE(p.result().literalName.isEmpty());
        EXPECT_TRUE(p.messages().isEmpty()) << c.format;
        EXPECT_TRUE(fe.messages.isEmpty()) << c.format;
    }
}

TEST(FormatParse, InvalidFormatsGiveTheirMessagesInOrder)
{
    // A specific cause comes first and the general message last. An unknown or misspelt token
    // gives the general message alone, and "<Current Folder>" counts as unknown because it is no
    // file name token.
    struct Case {
        const char* format;
        QStringList messages;
    } cases[] = {
        { "<Artist><Title>", { kNull, kInvalid } },
        { "<Artst> - <Title>", { kInvalid } },
        { "<artist> - <title>", { kInvalid } },
        { "< Artist>", { kInvalid } },
        { "Artist - Title", { kInvalid } },
        { "", { kInvalid } },
        { ">Artist<", { kInvalid } },
        { "<Artist> - Title>", { kInvalid } },
        { "<Artist>: <Title>", { kForbidden, kInvalid } },
        // The last ">" is the artist's, so "<Title" is the suffix.
        { "<Artist> - <Title", { kForbidden, kInvalid } },
        { "<Artist> > <Title>", { kForbidden, kInvalid } },
        { "a/<Artist>", { kForbidden, kInvalid } },
        { "a\\<Artist>", { kForbidden, kInvalid } },
        { "<Artist>?", { kForbidden, kInvalid } },
        { "<Artist>\"<Title>", { kForbidden, kInvalid } },
        { "<Artist>|<Title>", { kForbidden, kInvalid } },
        { "<Artist>*<Title>", { kForbidden, kInvalid } },
        { "<Current Folder>", { kInvalid } },
    };
    for (const Case& c : cases) {
        RecordingFrontEnd fe;
        CFormatParse p(QString::fromUtf8(c.format));
        EXPECT_EQ(p.Parse(&fe), 0) << c.format;
        EXPECT_EQ(p.messages(), c.messages) << c.format;
        // The front end gets the same texts in the same order as the parser's own list.
        EXPECT_EQ(fe.messageTexts(), c.messages) << c.format;
        for (const auto& m : fe.messages)
            EXPECT_EQ(m.icon, MessageIcon::Error);
        // A caller that overlooks the return value must not find half a format.
        EXPECT_TRUE(p.result().tokenList.isEmpty()) << c.format;
        EXPECT_TRUE(p.result().separatorList.isEmpty()) << c.format;
    }
}

TEST(FormatParse, ParsingAgainStartsAfresh)
{
    // If messages were kept from the first run, the second would leave four instead of two.
    CFormatParse p(QStringLiteral("<Artist><Title>"));
    EXPECT_EQ(p.Parse(), 0);
    EXPECT_EQ(p.Parse(), 0);
    EXPECT_EQ(p.messages(), QStringList({ kNull, kInvalid }));
}

TEST(FormatParse, TokensAndSeparatorsOnTheirOwn)
{
    // These two checks need no Parse beforehand, so the format can be empty. A token must match
    // exactly, brackets and letter case included.
    CFormatParse p(QString {});
    EXPECT_TRUE(p.IsToken(QStringLiteral("<Genre>")));
    EXPECT_TRUE(p.IsToken(QStringLiteral("<Ignore>")));
    EXPECT_FALSE(p.IsToken(QStringLiteral("<Artist> ")));
    EXPECT_FALSE(p.IsToken(QStringLiteral("<ARTIST>")));
    EXPECT_FALSE(p.IsToken(QStringLiteral("<Current Folder>")));
    EXPECT_TRUE(p.CheckSeparator(QStringLiteral(" - ")));
    EXPECT_FALSE(p.CheckSeparator(QString {}));
    EXPECT_FALSE(p.CheckSeparator(QStringLiteral("a:b")));
    // Messages from separate CheckSeparator calls add up, while a failed IsToken adds none.
    EXPECT_EQ(p.messages(), QStringList({ kNull, kForbidden }));
}

TEST(MatchName, SplitsLeftToRightAndTrimsAtSeparators)
{
    // Each separator is searched from where the last one ended, and the last token takes the rest:
    // "01. Band - Song - Live" gives "01", "Band" and "Song - Live". White space is trimmed only
    // on the sides that touch a separator, so " Band - Song " keeps its outer spaces. Values for
    // "<Ignore>" are returned too, which keeps the values aligned with the tokens. A missing
    // prefix, suffix or separator gives no values at all.
    struct Case {
        const char* format;
        const char* name;
        QStringList values;
    } cases[] = {
        { "<Artist> - <Title>", "Band - Song", list({ "Band", "Song" }) },
        { "<Track>. <Artist> - <Title>", "01. Band - Song - Live", list({ "01", "Band", "Song - Live" }) },
        { "<Artist> - <Title>", "Band  -  Song", list({ "Band", "Song" }) },
        { "<Artist> - <Title>", "Band-Song", {} },
        { "<Artist> - <Title>", "", {} },
        { "[<Artist>]", "[Band]", list({ "Band" }) },
        { "[<Artist>]", "Band]", {} },
        { "[<Artist>]", "[Band", {} },
        { "[<Artist>]", "[]", list({ "" }) },
        { "[<Artist>]", "[", {} },
        { "<Artist>", "  Band \t", list({ "  Band \t" }) },
        { "<Artist> - <Title>", " Band - Song ", list({ " Band", "Song " }) },
        { "<Artist> - <Title>", "Band - ", list({ "Band", "" }) },
        { "<Artist> x <Title>", "Band X Song", {} },
        { "<Ignore> - <Title> - <Ignore>", "a - b - c - d", list({ "a", "b", "c - d" }) },
        { "<Artist> - <Title>", "Björk - Jóga", list({ "Björk", "Jóga" }) },
    };
    for (const Case& c : cases) {
        const CParsedFormat f = parsed(QString::fromUtf8(c.format));
        EXPECT_EQ(MatchName(QString::fromUtf8(c.name), f), c.values) << c.format << " | " << c.name;
    }
}

TEST(MatchName, FormatWithoutTokensMatchesNothing)
{
    // Built by hand, as CFormatParse refuses a format without tokens. Even an identical name gives
    // an empty list, since there is no token to fill.
    CParsedFormat literal;
    literal.literalName = QStringLiteral("Albums");
    EXPECT_TRUE(MatchName(QStringLiteral("Albums"), literal).isEmpty());
    QStringList values { QStringLiteral("stale") };
    // The list passed in must be emptied even when nothing matches, or values of an earlier name
    // would be taken for this one.
    MatchName(QStringLiteral("x"), CParsedFormat {}, values);
    EXPECT_TRUE(values.isEmpty());
}
