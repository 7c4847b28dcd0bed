/*
 * Checks the case correction of titles and file names, first as a whole and then step by step. A
 * CaseCorrector is built once from CaseWords and used for many texts, while CorrectCase() does the
 * same for a single text. Within the correction, blanks are collapsed, letters after symbols are
 * capitalised, and the text is split into words for the prefix, lower and upper lists before being
 * joined again. CleanedFileNamePath() applies this to a path without touching the disk, and
 * CleanRowFileName() also renames the file.
 */
#include "QtPrinters.h"
#include "formats/CaseCorrection.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zr;
using zr::test::TempDir;

// Underscores and "%20" turn into blanks and the ends are trimmed, which is why "___" comes out
// empty. "and" is a lower-case word but gets its capital at the start of the text. "2pac" becomes
// "2Pac" because a letter after a digit is capitalised, while "ub40" is found whole in the upper
// list. "DMC" is in no list and loses its capitals. A single tab after a letter stays and does not
// start a new word.
TEST(CorrectCase, DefaultWordLists)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        { "the_beatles - let it be", "The Beatles - Let It Be" },
        { "dj shadow feat. mc solaar", "DJ Shadow feat. MC Solaar" },
        { "old mcdonald", "Old McDonald" },
        { "o'neil", "O'Neil" },
        { "AND THEN", "And Then" },
        { "rock and roll", "Rock and Roll" },
        { "and", "And" },
        { "2pac", "2Pac" },
        { "ub40", "UB40" },
        { "Run DMC vs. abba", "Run Dmc vs. ABBA" },
        { "  several    spaces  here ", "Several Spaces Here" },
        { "under_score%20and%20more", "Under Score and More" },
        { "a \t\tb", "A B" },
        { "a\tb", "A\tb" },
        { "(live) [remix] {edit}", "(Live) [Remix] {Edit}" },
        { "pre-war/post-war", "Pre-War/Post-War" },
        { "élan vital à paris", "Élan Vital À Paris" },
        { "straße", "Straße" },
        { "ÇA IRA", "Ça Ira" },
        { "mc", "MC" },
        { "", "" },
        { "___", "" },
        { "   ", "" },
    };
    const CaseCorrector corrector(defaultCaseWords());
    for (const Case& c : cases)
        EXPECT_EQ(corrector.correct(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(CorrectCase(QStringLiteral("let it be"), defaultCaseWords()), QStringLiteral("Let It Be"));
}

// Each of the two Deseret letters takes two UTF-16 units, so changing case one QChar at a time
// would leave the small letter as it is.
TEST(CorrectCase, CharactersOutsideTheBasicPlane)
{
    // Deseret small long I (U+10428) and its capital (U+10400).
    const QString small = QString::fromUcs4(U"\U00010428bc d");
    EXPECT_EQ(CorrectCase(small, defaultCaseWords()), QString::fromUcs4(U"\U00010400bc D"));
}

TEST(CorrectCase, UserWordLists)
{
    CaseWords words;
    words.caseSymbols = QStringLiteral("  '  ");
    // Commas and blanks at the ends are dropped, so this list holds just "Mac". Were an empty
    // entry left over, it would capitalise every word, as shown further down.
    words.prefixWords = QStringLiteral(",Mac, ,");
    words.upperWords = QStringLiteral(" xtc , mc");
    words.lowerWords = QStringLiteral("mc,the");
    const CaseCorrector corrector(words);
    // The apostrophe capitalises; "." no longer does.
    EXPECT_EQ(corrector.correct(QStringLiteral("rock'n'roll st.louis")), QStringLiteral("Rock'N'Roll St.louis"));
    // A word in both lists ends in upper case; a prefix with no letter after
    // it changes nothing.
    EXPECT_EQ(
        corrector.correct(QStringLiteral("xtc mc the mac macarthur")), QStringLiteral("XTC MC the Mac MacArthur"));

    // An empty entry in the middle of the prefix list capitalises every word.
    words.prefixWords = QStringLiteral("x,,y");
    // The empty prefix fits the start of any word, so the letter after it, the word's first, is
    // capitalised. "-" is not among the symbols here, which is why "b" stays small once the empty
    // entry is gone.
    EXPECT_EQ(CorrectCase(QStringLiteral("a-b"), words), QStringLiteral("A-B"));
    words.prefixWords = QStringLiteral("x,y");
    EXPECT_EQ(CorrectCase(QStringLiteral("a-b"), words), QStringLiteral("A-b"));
}

TEST(CaseSteps, EachStepOnItsOwn)
{
    // A blank swallows the blanks and tabs that follow it, but a tab directly after a letter
    // stays. The two blanks at the end shrink to one, since trimming is not part of this step.
    EXPECT_EQ(CollapseSpaces(QStringLiteral("a \t\t b\tc  ")), QStringLiteral("a b\tc "));
    // The first "a" stays small: this step changes only letters that follow a listed symbol.
    EXPECT_EQ(CapitalizeAfterSymbols(QStringLiteral("a(b 1c"), u"( 1"), QStringLiteral("a(B 1C"));

    QStringList runs, words;
    // Run number i stands before word number i, and one more run follows if the text ends in
    // delimiters. Here that makes three runs for two words. JoinWords() depends on this order to
    // rebuild the text.
    SplitWords(QStringLiteral("(a) b."), u"() .", runs, words);
    EXPECT_EQ(runs, QStringList({ "(", ") ", "." }));
    EXPECT_EQ(words, QStringList({ "a", "b" }));
    EXPECT_EQ(JoinWords(runs, words), QStringLiteral("(a) b."));
    // The lists still hold the earlier result, so SplitWords() must replace their contents. A text
    // that starts with a word gets an empty first run, which keeps the two lists in step.
    SplitWords(QStringLiteral("ab"), u" ", runs, words);
    EXPECT_EQ(runs, QStringList({ "" }));
    EXPECT_EQ(words, QStringList({ "ab" }));

    // The prefix is found whatever its letter case, and only the letter after it changes: "mc"
    // itself stays small.
    EXPECT_EQ(ApplyPrefixWords(QStringLiteral("mcdonald"), { "Mc" }), QStringLiteral("mcDonald"));
    EXPECT_EQ(ApplyPrefixWords(QStringLiteral("Mc"), { "Mc" }), QStringLiteral("Mc"));
    EXPECT_EQ(ApplyLowerWords(QStringLiteral("FeAt"), { "feat" }), QStringLiteral("feat"));
    EXPECT_EQ(ApplyUpperWords(QStringLiteral("Dj"), { "DJ" }), QStringLiteral("DJ"));
    // List words must match the whole word; a word that merely begins with one is left alone.
    EXPECT_EQ(ApplyUpperWords(QStringLiteral("Djs"), { "DJ" }), QStringLiteral("Djs"));
}

TEST(CaseWords, TheDelimitersAreTheSymbolsWithoutTheDigits)
{
    // Two tables that must agree: a digit divides no words ("2Pac",
    // "UB40"), every other symbol does, and so does the space.
    const QString symbols = defaultCaseWords().caseSymbols;
    // No length is passed, so the table has to end with a zero unit.
    const QString delimiters = QString::fromUtf16(kWordDelimiters);
    // This loop finds symbols missing from the delimiters and digits wrongly among them. The next
    // one finds delimiters that are not symbols.
    for (QChar c : symbols)
        EXPECT_EQ(delimiters.contains(c), !c.isDigit()) << QString(c).toStdString();
    for (QChar c : delimiters)
        EXPECT_TRUE(c == QLatin1Char(' ') || symbols.contains(c)) << QString(c).toStdString();
}

TEST(CaseWords, WordListsParseAsTyped)
{
    // Trimming happens at the ends of the list and around each entry, not inside one, so "Earth
    // Wind" stays a single entry. A list of nothing but commas and blanks gives no entries at all,
    // not one empty entry.
    const struct {
        const char* list;
        QStringList words;
    } cases[] = {
        { "Mc,O',N',3D", { "Mc", "O'", "N'", "3D" } },
        { " ,Mc, O' ,,", { "Mc", "O'" } }, // commas and blanks at the ends
        { "a,,b", { "a", "", "b" } },      // an empty entry inside stays
        { " , ", {} },
        { "\tDJ,\nMC \r\n", { "DJ", "MC" } }, // tabs and line ends typed or pasted
        { "AC/DC, Earth Wind", { "AC/DC", "Earth Wind" } },
        { "UB40", { "UB40" } },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseWordList(QString::fromUtf8(c.list)), c.words) << c.list;
}

TEST(CleanRowFileName, CorrectsTheNameAndLowersTheExtension)
{
    const CaseCorrector corrector(defaultCaseWords());
    // The extension is kept out of the correction and lowered by itself. With the default symbols
    // the letter after the dot would be capitalised, giving ".Mp3".
    EXPECT_EQ(
        CleanedFileNamePath(QStringLiteral("/m/BAND_-_SONG.MP3"), corrector), QStringLiteral("/m/Band - Song.mp3"));
    EXPECT_EQ(CleanedFileNamePath(QStringLiteral("/m/dj_x%20y.Mp3"), corrector), QStringLiteral("/m/DJ X Y.mp3"));
    // The folder is left alone.
    EXPECT_EQ(CleanedFileNamePath(QStringLiteral("/my music/a.mp3"), corrector), QStringLiteral("/my music/A.mp3"));
    // A name of underscores only would leave a hidden ".mp3".
    EXPECT_EQ(CleanedFileNamePath(QStringLiteral("/m/___.mp3"), corrector), QStringLiteral("/m/___.mp3"));

    TempDir dir;
    const QString old = dir.write(QStringLiteral("BAND_-_SONG.MP3"), "a");
    EXPECT_EQ(CleanRowFileName(old, corrector), dir.file(QStringLiteral("Band - Song.mp3")));
    // The listing shows that the file was renamed and not copied: the old name must be gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({ "Band - Song.mp3" }));
    // A change of letter case only.
    const QString lower = dir.write(QStringLiteral("lower.mp3"), "b");
    EXPECT_EQ(CleanRowFileName(lower, corrector), dir.file(QStringLiteral("Lower.mp3")));
    EXPECT_TRUE(exists(dir.file(QStringLiteral("Lower.mp3"))));
    // Holds only on a file system that tells letter case apart; elsewhere the old spelling would
    // still find the renamed file.
    EXPECT_FALSE(exists(lower));
}

// The corrected form of the first name is exactly the name of the second file. A plain POSIX
// rename would replace that file silently, so the contents of both are checked after the
// exception.
TEST(CleanRowFileName, NeverReplacesAnotherFile)
{
    const CaseCorrector corrector(defaultCaseWords());
    TempDir dir;
    const QString old = dir.write(QStringLiteral("band_-_song.mp3"), "mine");
    dir.write(QStringLiteral("Band - Song.mp3"), "theirs");
    EXPECT_THROW(CleanRowFileName(old, corrector), FileException);
    EXPECT_EQ(zr::test::readAll(old), QByteArray("mine"));
    EXPECT_EQ(zr::test::readAll(dir.file(QStringLiteral("Band - Song.mp3"))), QByteArray("theirs"));
}
