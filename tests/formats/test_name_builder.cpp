/*
 * Checks how tag records become file names, folder names and whole paths. A parsed format and a
 * record go into BuildName, which fills in the tokens and cuts long names; BuildFolderList does
 * this level by level for directories, and RenamedPath adds cleaning and the optional bitrate and
 * mode texts. The small helpers below build formats and records so that each case states just the
 * fields it is about. An empty string means that no name could be made.
 */
#include "QtPrinters.h"
#include "formats/DirFormatParse.h"
#include "formats/FormatParse.h"
#include "formats/NameBuilder.h"
#include "formats/Renaming.h"
#include "frontend/FrontEnd.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

CParsedFormat fmt(const char* format)
{
    CFormatParse p(QString::fromUtf8(format));
    EXPECT_EQ(p.Parse(), 1) << format;
    return p.result();
}

CParsedDirFormat dirFmt(const QString& format)
{
    CDirFormatParse p(format);
    EXPECT_EQ(p.Parse(), 1) << format.toStdString();
    return p.result();
}

// The year is always "1999" and the comment is not set, so a case with "<Year>" has a value and
// one with "<Comment>" has none. The default track "0" stands for no track number in this kind of
// record.
structID3v11 v1(
    const char* artist, const char* title, const char* album = "", const char* track = "0", const char* genre = "Rock")
{
    structID3v11 r;
    r.artist = QString::fromUtf8(artist);
    r.title = QString::fromUtf8(title);
    r.album = QString::fromUtf8(album);
    r.year = QStringLiteral("1999");
    r.track = QString::fromUtf8(track);
    r.genre = QString::fromUtf8(genre);
    // Needed for a name to come out at all: a record with noTag set to 1 gives none.
    r.noTag = 0;
    return r;
}

// Unlike v1(), this leaves the year unset, and the track and genre are empty unless given.
structID3v2x v2(
    const char* artist, const char* title, const char* album = "", const char* track = "", const char* genre = "")
{
    structID3v2x r;
    r.artist = QString::fromUtf8(artist);
    r.title = QString::fromUtf8(title);
    r.album = QString::fromUtf8(album);
    r.track = QString::fromUtf8(track);
    r.genre = QString::fromUtf8(genre);
    r.noTag = 0;
    return r;
}

// The first text goes before a track of one digit, the second before one of two digits. With "x"
// and "y", track 5 becomes "x5" and 42 becomes "y42"; three digits get nothing.
RenameOptions zeros(const char* lz1 = "0", const char* lz2 = "0")
{
    RenameOptions o;
    o.useLeadingZeros = true;
    o.leadZero1 = QString::fromUtf8(lz1);
    o.leadZero2 = QString::fromUtf8(lz2);
    return o;
}

} // namespace

TEST(BuildName, FileNamesFromId3v11)
{
    // An empty value is skipped together with the separator after it, so Band, no album and Song
    // give "Band - Song". If the last value is empty, the separator before it has already been
    // written: "Band - Album - " loses its trailing space and becomes "Band - Album -.mp3". With
    // no value at all the name is empty, so "[<Album>]" does not leave a bare "[]".
    struct Case {
        const char* format;
        structID3v11 record;
        RenameOptions options;
        const char* name;
    } cases[] = {
        { "<Artist> - <Title>", v1("Band", "Song"), {}, "Band - Song.mp3" },
        { "<Artist> - <Album> - <Title>", v1("Band", "Song"), {}, "Band - Song.mp3" },
        { "<Artist> - <Album> - <Title>", v1("Band", "", "Album"), {}, "Band - Album -.mp3" },
        { "<Track> - <Title>", v1("", "Song", "", "7"), zeros(), "07 - Song.mp3" },
        { "<Track> - <Title>", v1("", "Song", "", "12"), zeros(), "012 - Song.mp3" },
        { "<Track> - <Title>", v1("", "Song", "", "123"), zeros(), "123 - Song.mp3" },
        { "<Track> - <Title>", v1("", "Song", "", "0"), zeros(), "Song.mp3" },
        { "<Track> - <Title>", v1("", "Song", "", "7"), {}, "7 - Song.mp3" },
        { "<Track> - <Title>", v1("", "Song", "", "5"), zeros("x", "y"), "x5 - Song.mp3" },
        { "<Track> - <Title>", v1("", "Song", "", "42"), zeros("x", "y"), "y42 - Song.mp3" },
        { "<Ignore> - <Title>", v1("Band", "Song"), {}, "Song.mp3" },
        { "<Artist> - <Ignore> - <Title>", v1("Band", "Song"), {}, "Band - Song.mp3" },
        { "<Artist> - <Genre>", v1("Band", "Song", "", "0", "Acid Jazz"), {}, "Band - Acid Jazz.mp3" },
        { "<Year> <Comment>", v1("Band", "Song"), {}, "1999.mp3" },
        { "[<Artist>]", v1("Band", "Song"), {}, "[Band].mp3" },
        { "<Artist> - <Title>", v1("Band \t", "Song  "), {}, "Band - Song.mp3" },
        { "<Artist> - <Title>", v1("", ""), {}, "" },
        { "[<Album>]", v1("Band", "Song"), {}, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildName(fmt(c.format), c.record, c.options, NameKind::FileName), QString::fromUtf8(c.name))
            << c.format << " -> " << c.name;
}

TEST(BuildName, FileNamesFromId3v2x)
{
    // Here the track is free text. Without leading zeros "3/12" stays whole, slash included; with
    // them only the part before the slash is used, giving "03". A track "0" is a real value and
    // becomes "00", whereas the same text in an ID3v1.1 record is skipped.
    struct Case {
        const char* format;
        structID3v2x record;
        RenameOptions options;
        const char* name;
    } cases[] = {
        { "<Track> - <Title>", v2("", "Song", "", "07"), {}, "07 - Song.mp3" },
        { "<Track> - <Title>", v2("", "Song", "", "3/12"), {}, "3/12 - Song.mp3" },
        { "<Track> - <Title>", v2("", "Song", "", "3/12"), zeros(), "03 - Song.mp3" },
        { "<Track> - <Title>", v2("", "Song", "", "0"), zeros(), "00 - Song.mp3" },
        { "<Track> - <Title>", v2("", "Song", "", "12"), zeros(), "012 - Song.mp3" },
        { "<Track> - <Title>", v2("", "Song", "", "7 "), {}, "7 - Song.mp3" },
        { "<Track> - <Title>", v2("", "Song", "", ""), zeros(), "Song.mp3" },
        { "<Artist> - <Genre>", v2("Band", "Song", "", "", "Trip-Hop"), {}, "Band - Trip-Hop.mp3" },
        { "<Artist> - <Title>", v2("Björk", "Jóga"), {}, "Björk - Jóga.mp3" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildName(fmt(c.format), c.record, c.options, NameKind::FileName), QString::fromUtf8(c.name))
            << c.format << " -> " << c.name;
}

TEST(BuildName, RecordWithoutTagGivesNoName)
{
    // The fields are filled in on purpose, to show that noTag alone decides. A null QString equals
    // an empty one, so the comparison accepts either.
    structID3v11 r1 = v1("Band", "Song");
    r1.noTag = 1;
    structID3v2x r2 = v2("Band", "Song");
    r2.noTag = 1;
    EXPECT_EQ(BuildName(fmt("<Artist> - <Title>"), r1, {}, NameKind::FileName), QString());
    EXPECT_EQ(BuildName(fmt("<Artist> - <Title>"), r2, {}, NameKind::FolderLevel), QString());
}

TEST(BuildName, LongNamesAreCutBeforeTheExtension)
{
    const QString title(300, QLatin1Char('a'));
    structID3v2x r = v2("", "");
    // The cut comes at 239 and the extension is added afterwards, so 300 letters give a name of
    // 243 characters.
    r.title = title + QStringLiteral("   ");
    EXPECT_EQ(BuildName(fmt("<Title>"), r, {}, NameKind::FileName), title.left(239) + QStringLiteral(".mp3"));
    // A cut that ends in white space loses it.
    r.title = QString(238, QLatin1Char('a')) + QStringLiteral(" bcd");
    // The 239th character is the space after the 238 letters; trimming it leaves 238 before the
    // extension.
    EXPECT_EQ(
        BuildName(fmt("<Title>"), r, {}, NameKind::FileName), QString(238, QLatin1Char('a')) + QStringLiteral(".mp3"));
    // Non-Latin names are cut to fit a file name in bytes, never inside a
    // character.
    r.title = QString(200, QChar(0x00e9));
    // The limit counts UTF-8 bytes. This letter takes two, so 119 of them make 238 bytes and one
    // more would exceed 239.
    EXPECT_EQ(
        BuildName(fmt("<Title>"), r, {}, NameKind::FileName), QString(119, QChar(0x00e9)) + QStringLiteral(".mp3"));
    QString notes;
    for (int i = 0; i < 100; ++i)
        notes += QString::fromUtf8("\xf0\x9f\x8e\xb5"); // four bytes, a surrogate pair
    r.title = notes;
    const QString cut = BuildName(fmt("<Title>"), r, {}, NameKind::FileName);
    // At four bytes each, 59 notes take 236 bytes and a 60th would need 240. Each note is two
    // QChars, so size() counts 118 plus 4 for the extension, while the UTF-8 form has 240 bytes.
    EXPECT_EQ(cut.size(), 59 * 2 + 4);
    EXPECT_EQ(cut.toUtf8().size(), 59 * 4 + 4);
}

TEST(BuildName, FolderLevelsAreCleanedAndHaveNoExtension)
{
    // A literal level has no tokens, so its text is used as it stands, whatever the record holds.
    // It gets no extension even when a file name is asked for.
    CParsedFormat literal;
    literal.literalName = QStringLiteral("Albums");
    EXPECT_EQ(BuildName(literal, v1("Band", "Song"), {}, NameKind::FolderLevel), QStringLiteral("Albums"));
    EXPECT_EQ(BuildName(literal, v1("", ""), {}, NameKind::FileName), QStringLiteral("Albums"));
    // Forbidden characters are dropped for a folder level; a slash left in "AC/DC" would split it
    // into two folders.
    EXPECT_EQ(
        BuildName(fmt("<Album>"), v2("", "", "AC/DC: Live?"), {}, NameKind::FolderLevel), QStringLiteral("ACDC Live"));
    EXPECT_EQ(BuildName(fmt("<Year> - <Album>"), v1("", "", "Debut"), {}, NameKind::FolderLevel),
        QStringLiteral("1999 - Debut"));
    EXPECT_EQ(BuildName(fmt("<Genre>"), v1("", ""), {}, NameKind::FolderLevel), QStringLiteral("Rock"));
    // A missing value gives an empty level and no substitute text.
    EXPECT_EQ(BuildName(fmt("<Album>"), v1("Band", ""), {}, NameKind::FolderLevel), QString());
}

TEST(BuildName, UnknownTokenIsReportedAndSkipped)
{
    // Put together by hand because CFormatParse would reject the unknown token.
    CParsedFormat f;
    f.tokenList << QStringLiteral("<Artist>") << QStringLiteral("<Bogus>") << QStringLiteral("<Title>");
    f.separatorList << QStringLiteral(" - ") << QStringLiteral(" + ");
    RecordingFrontEnd fe;
    // The unknown token is treated like an empty value: " + " after it goes too, and the " - "
    // before it joins the two names.
    EXPECT_EQ(BuildName(f, v1("Band", "Song"), {}, NameKind::FileName, &fe), QStringLiteral("Band - Song.mp3"));
    ASSERT_EQ(fe.messages.size(), 1);
    EXPECT_EQ(fe.messages[0].text, QStringLiteral("Error in Renaming"));
    // The message has no icon, unlike the parser's messages, which are marked as errors.
    EXPECT_EQ(fe.messages[0].icon, MessageIcon::None);
}

TEST(CleanFileName, RemovesForbiddenAndControlCharacters)
{
    // Characters are removed, not replaced, so "Tab\there" closes up to "Tabhere". White space at
    // both ends goes as well. A name made only of forbidden characters becomes empty, which
    // callers have to expect.
    struct Case {
        QString in;
        QString out;
    } cases[] = {
        { QStringLiteral("Why? Because: yes.mp3"), QStringLiteral("Why Because yes.mp3") },
        { QStringLiteral("a\\b/c:d*e?f\"g<h>i|j"), QStringLiteral("abcdefghij") },
        { QStringLiteral("Tab\there\r\n"), QStringLiteral("Tabhere") },
        { QStringLiteral("  spaced out  "), QStringLiteral("spaced out") },
        { QStringLiteral("nul") + QChar(0) + QStringLiteral("byte"), QStringLiteral("nulbyte") },
        { QStringLiteral("?*"), QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanFileName(c.in), c.out) << c.in.toStdString();
}

TEST(BuildFolderList, RootPartsThenOneNamePerLevel)
{
    // The first entry is the root. With the placeholder, or with no root in the format, it is the
    // file's own folder including its last slash; for an absolute format it is empty, standing for
    // what precedes the leading slash. A slash at the end of the format adds no entry. A level
    // without a value stays as an empty entry, so the entries still line up with the levels.
    const structID3v11 r = v1("Band", "Song", "Debut");
    EXPECT_EQ(BuildFolderList(
                  dirFmt(QStringLiteral("<Current Folder>/<Artist>/<Album>/")), QStringLiteral("/a/b/x.mp3"), r, {}),
        QStringList({ "/a/b/", "Band", "Debut" }));
    EXPECT_EQ(BuildFolderList(dirFmt(QStringLiteral("/music/<Artist>")), QStringLiteral("/a/b/x.mp3"), r, {}),
        QStringList({ "", "music", "Band" }));
    EXPECT_EQ(BuildFolderList(dirFmt(QStringLiteral("/<Artist>")), QStringLiteral("/a/x.mp3"), r, {}),
        QStringList({ "", "Band" }));
    EXPECT_EQ(
        BuildFolderList(dirFmt(QStringLiteral("<Artist>/Albums/<Title>/<Comment>")), QStringLiteral("/a/x.mp3"), r, {}),
        QStringList({ "/a/", "Band", "Albums", "Song", "" }));
}

// The file stays in its folder and only the name changes. The bitrate comes before the mode, and
// both go before the extension.
TEST(RenamedPath, BuildsCleansAndAppends)
{
    const QString path = QStringLiteral("/d/old name.mp3");
    const CParsedFormat f = fmt("<Artist> - <Title>");
    RenameOptions both;
    both.appendBitrate = true;
    both.appendMode = true;
    RenameOptions bitrate;
    bitrate.appendBitrate = true;
    const QString kbps = QStringLiteral("128 kbps");
    const QString mode = QStringLiteral("Joint Stereo");
    EXPECT_EQ(RenamedPath(path, f, v1("Band", "Song"), kbps, mode, {}), QStringLiteral("/d/Band - Song.mp3"));
    EXPECT_EQ(RenamedPath(path, f, v1("Band", "Song"), kbps, mode, both),
        QStringLiteral("/d/Band - Song - 128 kbps - Joint Stereo.mp3"));
    EXPECT_EQ(
        RenamedPath(path, f, v2("Band", "Song"), kbps, mode, bitrate), QStringLiteral("/d/Band - Song - 128 kbps.mp3"));
    // Cleaning happens after the name is built: "?", ":" and the tab vanish, and the space between
    // them stays.
    EXPECT_EQ(RenamedPath(path, f, v2("Band", "Why?: a\tb"), kbps, mode, {}), QStringLiteral("/d/Band - Why ab.mp3"));
    // Without leading zeros BuildName keeps "3/12"; cleaning then removes the slash, which would
    // otherwise point into another folder, and leaves "312".
    EXPECT_EQ(RenamedPath(path, fmt("<Track> - <Title>"), v2("", "Song", "", "3/12"), kbps, mode, {}),
        QStringLiteral("/d/312 - Song.mp3"));
    // The appended texts come after the cut.
    const QString longTitle(300, QLatin1Char('t'));
    // The title is cut to 239 first, then 11 characters of bitrate text and 4 of extension follow,
    // 254 in all. Cutting last would lose the appended text.
    EXPECT_EQ(RenamedPath(path, fmt("<Title>"), v2("", longTitle.toUtf8().constData()), kbps, mode, bitrate),
        QStringLiteral("/d/") + longTitle.left(239) + QStringLiteral(" - 128 kbps.mp3"));
    // No name, or a name of forbidden characters only: no path.
    EXPECT_EQ(RenamedPath(path, f, v1("", ""), kbps, mode, both), QString());
    // The title is not empty, so this is noticed only once cleaning has removed it all. The result
    // must be no path, not a file called ".mp3".
    EXPECT_EQ(RenamedPath(path, fmt("<Title>"), v1("", "???"), kbps, mode, {}), QString());
}
