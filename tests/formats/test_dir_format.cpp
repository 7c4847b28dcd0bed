/*
 * Tests how a directory format is parsed and how its levels are matched to the folders of a path.
 * CDirFormatParse turns the text into a root and a list of levels, each a literal folder name or a
 * filename format. SplitFolders() cuts a path into the folders below an absolute root,
 * PairLevels() assigns folders to levels, and MatchName() then reads the values out of one folder.
 * The root decides the direction of pairing: an absolute root counts down from the top, "<Current
 * Folder>" counts up from the file.
 */
#include "QtPrinters.h"
#include "formats/DirFormatParse.h"
#include "formats/FolderLevels.h"
#include "formats/MatchName.h"
#include "frontend/FrontEnd.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

const QString kInvalid = QStringLiteral("Invalid Format");
const QString kNull = QStringLiteral("A Null(empty) Separator has been used");
// Differs from the message below only in the backslash, which is missing here. The tests for
// invalid formats use this to tell which of the two checks failed.
const QString kRootForbidden = QStringLiteral("a file or folder name can't contain any of the following /:*?<>|\"");
const QString kNameForbidden = QStringLiteral("a file or folder name can't contain any of the following \\/:*?<>|\"");

// A level written the way tests read it: "=Name" for a literal level, else
// the tokens and separators of a filename format joined as in the format.
QString describe(const CParsedFormat& level)
{
    // The "=" keeps a literal folder apart from a level made of tokens, which would otherwise look
    // alike in a failure message.
    if (!level.literalName.isEmpty())
        return QLatin1Char('=') + level.literalName;
    // Separator i stands between token i and the next, so the last token has none and the size
    // check covers it. For "[<Year>] <Album>" the parts are the prefix "[", "<Year>", "] ",
    // "<Album>" and an empty suffix.
    QString s = level.prefix;
    for (qsizetype i = 0; i < level.tokenList.size(); ++i)
        s += level.tokenList.at(i) + (i < level.separatorList.size() ? level.separatorList.at(i) : QString());
    return s + level.suffix;
}

// Leaves out the root, so callers that care about it compare it separately.
QStringList describe(const CParsedDirFormat& f)
{
    QStringList out;
    for (const CParsedFormat& level : f.levelList)
        out << describe(level);
    return out;
}

CParsedDirFormat parsedDir(const QString& format)
{
    CDirFormatParse p(format);
    // Must be an EXPECT: the ASSERT macros return without a value and do not compile in a function
    // that returns one. After a failed parse the result is therefore still returned.
    EXPECT_EQ(p.Parse(), 1) << format.toStdString();
    return p.result();
}

} // namespace

TEST(DirFormatParse, ValidFormatsAndTheirNormalForm)
{
    // In the normal form separators are single forward slashes, the end has one, and a relative
    // format starts with "<Current Folder>/". Literal folders at the start of an absolute format
    // belong to the root, so "/music" has no levels. In a relative format, or after the first
    // token, they become levels of their own, as "=Music" and "=Albums" show. "<Current Folder>"
    // in the middle is dropped.
    struct Case {
        const char* format;
        const char* root;
        QStringList levels;
        const char* normalized;
    } cases[] = {
        { "<Current Folder>/<Artist>/<Album>/", "<Current Folder>/", { "<Artist>", "<Album>" },
            "<Current Folder>/<Artist>/<Album>/" },
        // Formats written on Windows.
        { "<Current Folder>\\<Artist>\\<Album>\\", "<Current Folder>/", { "<Artist>", "<Album>" },
            "<Current Folder>/<Artist>/<Album>/" },
        { "/music/<Artist>", "/music/", { "<Artist>" }, "/music/<Artist>/" },
        { "/music/<Artist>/", "/music/", { "<Artist>" }, "/music/<Artist>/" },
        { "/music//<Artist>///", "/music/", { "<Artist>" }, "/music/<Artist>/" },
        { "/<Artist>", "/", { "<Artist>" }, "/<Artist>/" },
        { "/", "/", {}, "/" },
        { "/music", "/music/", {}, "/music/" },
        { "/srv/My Music/", "/srv/My Music/", {}, "/srv/My Music/" },
        { "Music/<Artist>", "<Current Folder>/", { "=Music", "<Artist>" }, "<Current Folder>/Music/<Artist>/" },
        { "", "<Current Folder>/", {}, "<Current Folder>/" },
        { "<Current Folder>", "<Current Folder>/", {}, "<Current Folder>/" },
        { "<Year> - <Album>", "<Current Folder>/", { "<Year> - <Album>" }, "<Current Folder>/<Year> - <Album>/" },
        { "<Genre>/<Artist>", "<Current Folder>/", { "<Genre>", "<Artist>" }, "<Current Folder>/<Genre>/<Artist>/" },
        { "<Artist>//<Album>", "<Current Folder>/", { "<Artist>", "<Album>" }, "<Current Folder>/<Artist>/<Album>/" },
        { "<Artist>/Albums/<Album>", "<Current Folder>/", { "<Artist>", "=Albums", "<Album>" },
            "<Current Folder>/<Artist>/Albums/<Album>/" },
        { "/music/<Artist>/music/", "/music/", { "<Artist>", "=music" }, "/music/<Artist>/music/" },
        { "<Artist>/<Current Folder>/<Album>", "<Current Folder>/", { "<Artist>", "<Album>" },
            "<Current Folder>/<Artist>/<Album>/" },
        { "[<Year>] <Album>", "<Current Folder>/", { "[<Year>] <Album>" }, "<Current Folder>/[<Year>] <Album>/" },
    };
    for (const Case& c : cases) {
        RecordingFrontEnd fe;
        CDirFormatParse p(QString::fromUtf8(c.format));
        // Stops the test on failure, since the checks that follow read the result of a successful
        // parse.
        ASSERT_EQ(p.Parse(&fe), 1) << c.format;
        EXPECT_EQ(p.result().root, QString::fromUtf8(c.root)) << c.format;
        EXPECT_EQ(describe(p.result()), c.levels) << c.format;
        EXPECT_EQ(p.normalized(), QString::fromUtf8(c.normalized)) << c.format;
        EXPECT_TRUE(p.messages().isEmpty()) << c.format;
        EXPECT_TRUE(fe.messages.isEmpty()) << c.format;
        // The normal form parses to the same result.
        CDirFormatParse again(p.normalized());
        ASSERT_EQ(again.Parse(), 1);
        EXPECT_EQ(again.result(), p.result()) << c.format;
        EXPECT_EQ(again.normalized(), p.normalized());
    }
}

TEST(DirFormatParse, InvalidFormatsGiveTheirMessagesInOrder)
{
    // The message depends on where a forbidden character stands. In a literal folder, as in
    // "Music:/<Artist>", the root message comes alone, even though that folder would be a level.
    // In a level with tokens, as in "x<Album>:", the name message comes first and "Invalid Format"
    // after it. An unknown or unclosed token gives "Invalid Format" only.
    struct Case {
        const char* format;
        QStringList messages;
    } cases[] = {
        { "/mu:sic/<Artist>", { kRootForbidden } },
        { "Music:/<Artist>", { kRootForbidden } },
        // No drive letters on this platform.
        { "C:/Music/<Artist>", { kRootForbidden } },
        { "C:\\Music\\<Artist>\\", { kRootForbidden } },
        { "what?/<Artist>", { kRootForbidden } },
        { "a|b", { kRootForbidden } },
        { "\"x\"/<Artist>", { kRootForbidden } },
        { "Music>/<Artist>", { kRootForbidden } },
        { "<Artist>/<Albm>", { kInvalid } },
        { "<Artist><Album>/", { kNull, kInvalid } },
        { "<Artist>/x<Album>:", { kNameForbidden, kInvalid } },
        { "<Artist>/<Title", { kInvalid } },
    };
    for (const Case& c : cases) {
        RecordingFrontEnd fe;
        CDirFormatParse p(QString::fromUtf8(c.format));
        EXPECT_EQ(p.Parse(&fe), 0) << c.format;
        EXPECT_EQ(p.messages(), c.messages) << c.format;
        // Messages go two ways, into the parser's own list and to the front end, and both must
        // hold the same texts in the same order.
        EXPECT_EQ(fe.messageTexts(), c.messages) << c.format;
        for (const auto& m : fe.messages)
            EXPECT_EQ(m.icon, MessageIcon::Error);
    }
}

// "<Artist>" parses before "<Albm>" fails, yet it must not remain in the result, so a caller
// cannot work with half a format.
TEST(DirFormatParse, FailedLevelLeavesNoLevels)
{
    CDirFormatParse p(QStringLiteral("<Artist>/<Albm>/"));
    EXPECT_EQ(p.Parse(), 0);
    EXPECT_TRUE(p.result().levelList.isEmpty());
}

// An object that was never parsed has two levels, unlike the result of parsing an empty format,
// which has none.
TEST(DirFormatParse, DefaultParsedFormatUsesThePlaceholder)
{
    const CParsedDirFormat f;
    EXPECT_TRUE(f.hasCurrentFolderRoot());
    EXPECT_EQ(describe(f), QStringList({ "<Artist>", "<Title>" }));
}

TEST(SplitFolders, FoldersBelowAnAbsoluteRoot)
{
    // The last part of the path is the file name and never counts as a folder. The root is
    // compared with its closing slash and letter case, so neither "/musicals/" nor "/Music/" lies
    // below "/music/". Blanks at the end of a folder name are cut, those at its start are kept.
    struct Case {
        const char* root;
        const char* path;
        QStringList folders;
    } cases[] = {
        { "/music/", "/music/Band/Album/CD1/song.mp3", { "Band", "Album", "CD1" } },
        { "/music/", "/music/song.mp3", {} },
        { "/music/", "/Music/Band/song.mp3", {} },      // letter case differs
        { "/music/", "/musicals/Band/song.mp3", {} },   // only a common beginning
        { "/music/", "/data/music/Band/song.mp3", {} }, // root further down
        { "/music/", "/music/Band /Album/song.mp3", { "Band", "Album" } },
        { "/music/", "/music/ Band/song.mp3", { " Band" } },
        { "/", "/a/b/song.mp3", { "a", "b" } },
        { "/", "/song.mp3", {} },
        { "/music/", "song.mp3", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitFolders(QString::fromUtf8(c.path), QString::fromUtf8(c.root)), c.folders)
            << c.root << " " << c.path;
}

TEST(PairLevels, AbsoluteRootPairsFromTheTop)
{
    const CParsedDirFormat f = parsedDir(QStringLiteral("/music/<Artist>/<Year> - <Album>/"));
    const QList<LevelPair> pairs = PairLevels(f, QStringLiteral("/music/Band/2001 - Album/CD1/song.mp3"));
    // "CD1" lies deeper than the last level and gets no pair.
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].level, 0);
    EXPECT_EQ(pairs[0].folder, QStringLiteral("Band"));
    EXPECT_EQ(pairs[1].level, 1);
    EXPECT_EQ(MatchName(pairs[1].folder, f.levelList.at(1)), QStringList({ "2001", "Album" }));

    // With fewer folders than levels, the upper levels are paired and the rest are left out. This
    // is not an error.
    EXPECT_EQ(PairLevels(f, QStringLiteral("/music/Band/song.mp3")).size(), 1);
    EXPECT_TRUE(PairLevels(f, QStringLiteral("/music/song.mp3")).isEmpty());
    EXPECT_TRUE(PairLevels(f, QStringLiteral("/other/Band/Album/song.mp3")).isEmpty());
}

// The last level takes the folder that holds the file, and the others follow upwards.
// "/Album/song.mp3" therefore yields level 1 without level 0, and "/home/u" is left over above the
// levels. The path may also be relative.
TEST(PairLevels, CurrentFolderRootPairsFromTheFile)
{
    const CParsedDirFormat f = parsedDir(QStringLiteral("<Current Folder>/<Artist>/<Album>/"));
    struct Case {
        const char* path;
        QList<QPair<int, QString>> pairs;
    } cases[] = {
        { "/home/u/Band/Album/song.mp3", { { 0, "Band" }, { 1, "Album" } } },
        { "/Album/song.mp3", { { 1, "Album" } } },
        { "/song.mp3", {} },
        { "Band/Album/song.mp3", { { 0, "Band" }, { 1, "Album" } } },
        { "/a/b/Band /Album/song.mp3", { { 0, "Band" }, { 1, "Album" } } },
    };
    for (const Case& c : cases) {
        // Copied into plain pairs so that a whole list can be compared at once, including its
        // length and order.
        QList<QPair<int, QString>> got;
        for (const LevelPair& p : PairLevels(f, QString::fromUtf8(c.path)))
            got.append({ p.level, p.folder });
        EXPECT_EQ(got, c.pairs) << c.path;
    }
    // A literal level takes up its folder.
    const CParsedDirFormat withLiteral = parsedDir(QStringLiteral("<Artist>/Albums/<Album>"));
    // "Albums" uses up level 1, so "Debut" is found at index 2 and "Band" stays at index 0. If
    // literal levels were skipped, the artist would be read from the folder "Albums".
    const QList<LevelPair> pairs = PairLevels(withLiteral, QStringLiteral("/m/Band/Albums/Debut/x.mp3"));
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[0].folder, QStringLiteral("Band"));
    EXPECT_EQ(pairs[2].folder, QStringLiteral("Debut"));
    // A format without levels has nothing to pair, whatever folders the path has.
    EXPECT_TRUE(PairLevels(parsedDir(QString {}), QStringLiteral("/a/b/x.mp3")).isEmpty());
}
