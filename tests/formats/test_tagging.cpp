/*
 * Checks how tag fields are filled from file and folder names and how their letter case is
 * corrected. RecordingWriter takes the place of a real tag, so a test compares the exact sequence
 * of fields set, including repeats and empty values. Names pass through a cfid3lib holding the
 * parsed formats; WriteValues and CorrectCaseOfTags are also called directly. Most of the detail
 * lies in the differences between ID3v1 and ID3v2, which accept different values for the same
 * field.
 */
#include "QtPrinters.h"
#include "formats/CaseOfTags.h"
#include "formats/DirFormatParse.h"
#include "formats/FormatParse.h"
#include "formats/NameTagging.h"
#include "frontend/FrontEnd.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

// Remembers every field it was handed, as "field=value".
class RecordingWriter : public TagFieldWriter {
public:
    // Calls are kept in order and never merged, so a field set twice appears twice. An entry such
    // as "album=" means the field was set to empty text, which differs from no entry at all.
    QStringList calls;
    void set(TagField f, const QString& t) override
    {
        calls << QString::fromLatin1(tagFieldInfo(f).key) + QLatin1Char('=') + t;
    }
};

CParsedFormat fmt(const char* format)
{
    CFormatParse p(QString::fromUtf8(format));
    EXPECT_EQ(p.Parse(), 1) << format;
    return p.result();
}

CParsedDirFormat dirFmt(const char* format)
{
    CDirFormatParse p(QString::fromUtf8(format));
    EXPECT_EQ(p.Parse(), 1) << format;
    return p.result();
}

// The two flags turn tagging from the file name on and from the folders off, so dirFormat can stay
// unset. Each call has its own engine and writer, and nothing carries over between cases.
QStringList fromFilename(const char* format, const char* path, TagVersion version)
{
    cfid3lib engine;
    engine.fileFormat = fmt(format);
    RecordingWriter w;
    engine.TagFromNames(QString::fromUtf8(path), true, false, version, w);
    return w.calls;
}

} // namespace

TEST(TagFromFilename, WhatEachTagGets)
{
    // ID3v1.1 stores the track in one byte, so "07" becomes 7, "3of12" becomes 3, and 00, 256, -3
    // and ab set nothing; ID3v2 keeps the text as found. A v1 genre must match a known name
    // including its case, and an empty one is left alone. A name without the literal " - " sets
    // nothing. With ".flac" the last four characters are cut, which leaves the dot in "Song.".
    struct Case {
        const char* format;
        const char* path;
        QStringList v1;
        QStringList v2;
    } cases[] = {
        { "<Artist> - <Title>", "/m/Band - Song.mp3", { "artist=Band", "title=Song" },
            { "artist=Band", "title=Song" } },
        // ID3v1.1 clears a field with an empty value, ID3v2.x leaves it.
        { "<Artist> - <Title>", "/m/Band - .mp3", { "artist=Band", "title=" }, { "artist=Band" } },
        { "<Track> - <Title>", "/m/07 - Song.mp3", { "track=7", "title=Song" }, { "track=07", "title=Song" } },
        { "<Track> - <Title>", "/m/00 - Song.mp3", { "title=Song" }, { "track=00", "title=Song" } },
        { "<Track> - <Title>", "/m/3of12 - Song.mp3", { "track=3", "title=Song" }, { "track=3of12", "title=Song" } },
        { "<Track> - <Title>", "/m/ab - Song.mp3", { "title=Song" }, { "track=ab", "title=Song" } },
        { "<Track> - <Title>", "/m/256 - Song.mp3", { "title=Song" }, { "track=256", "title=Song" } },
        { "<Track> - <Title>", "/m/-3 - Song.mp3", { "title=Song" }, { "track=-3", "title=Song" } },
        { "<Ignore> - <Title>", "/m/x - Song.mp3", { "title=Song" }, { "title=Song" } },
        { "<Artist> - <Genre>", "/m/Band - Acid Jazz.mp3", { "artist=Band", "genre=Acid Jazz" },
            { "artist=Band", "genre=Acid Jazz" } },
        { "<Artist> - <Genre>", "/m/Band - acid jazz.mp3", { "artist=Band" }, { "artist=Band", "genre=acid jazz" } },
        { "<Artist> - <Genre>", "/m/Band - .mp3", { "artist=Band" }, { "artist=Band" } },
        { "<Year> <Album> (<Comment>)", "/m/1999 Debut (live).mp3", { "year=1999", "album=Debut", "comment=live" },
            { "year=1999", "album=Debut", "comment=live" } },
        { "<Artist> - <Title>", "/m/Band-Song.mp3", {}, {} },
        // The extension is taken to be four characters.
        { "<Artist> - <Title>", "/m/Band - Song.flac", { "artist=Band", "title=Song." },
            { "artist=Band", "title=Song." } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromFilename(c.format, c.path, TagVersion::Id3v1), c.v1) << c.format << " " << c.path;
        EXPECT_EQ(fromFilename(c.format, c.path, TagVersion::Id3v2), c.v2) << c.format << " " << c.path;
    }
}

TEST(TagFromNames, FileNameFirstThenFoldersTopDown)
{
    cfid3lib engine;
    engine.fileFormat = fmt("<Artist> - <Title>");
    engine.dirFormat = dirFmt("/music/<Artist>/<Album>/");
    RecordingWriter w;
    // Both formats contain <Artist>, so it is set twice, and a writer that overwrites ends up with
    // the folder's value.
    engine.TagFromNames(QStringLiteral("/music/Band/Album/Band - Song.mp3"), true, true, TagVersion::Id3v2, w);
    EXPECT_EQ(w.calls, QStringList({ "artist=Band", "title=Song", "artist=Band", "album=Album" }));

    // Outside the absolute root only the name counts.
    RecordingWriter outside;
    engine.TagFromNames(QStringLiteral("/other/Band/Album/Band - Song.mp3"), true, true, TagVersion::Id3v2, outside);
    EXPECT_EQ(outside.calls, QStringList({ "artist=Band", "title=Song" }));

    // Only the boxes that are checked.
    RecordingWriter foldersOnly;
    engine.TagFromNames(
        QStringLiteral("/music/Band/Album/Band - Song.mp3"), false, true, TagVersion::Id3v1, foldersOnly);
    EXPECT_EQ(foldersOnly.calls, QStringList({ "artist=Band", "album=Album" }));
}

TEST(TagFromFolders, CurrentFolderRootReadsTheFoldersAboveTheFile)
{
    cfid3lib engine;
    // Levels are matched from the file upwards: its own folder against "<Year> - <Album>", the one
    // above against <Artist>. "/Debut - 2001/x.mp3" has only one folder, so no artist is set, and
    // "Debut" is taken as the year without a check for digits.
    engine.dirFormat = dirFmt("<Current Folder>/<Artist>/<Year> - <Album>/");
    struct Case {
        const char* path;
        QStringList calls;
    } cases[] = {
        { "/home/u/music/Band/2001 - Debut/x.mp3", { "artist=Band", "year=2001", "album=Debut" } },
        // A folder that does not fit sets nothing; the other level still does.
        { "/home/u/music/Band/Debut/x.mp3", { "artist=Band" } },
        { "/Debut - 2001/x.mp3", { "year=Debut", "album=2001" } },
        { "/x.mp3", {} },
    };
    for (const Case& c : cases) {
        RecordingWriter w;
        engine.TagFromFolders(QString::fromUtf8(c.path), TagVersion::Id3v2, w);
        EXPECT_EQ(w.calls, c.calls) << c.path;
    }
}

TEST(WriteValues, UnknownTokenIsReportedAndSkipped)
{
    CParsedFormat f;
    // Built by hand to bring in an unknown token and an empty one. Skipping a token must still use
    // up its value: "x" and "y" are lost, and "Song" stays paired with <Title>. Only the unknown
    // token causes a message; the empty one is passed over silently.
    f.tokenList << QStringLiteral("<Artist>") << QStringLiteral("<Bogus>") << QString() << QStringLiteral("<Title>");
    RecordingFrontEnd fe;
    RecordingWriter w;
    WriteValues(f, { "Band", "x", "y", "Song" }, TagVersion::Id3v2, w, &fe);
    EXPECT_EQ(w.calls, QStringList({ "artist=Band", "title=Song" }));
    ASSERT_EQ(fe.messages.size(), 1);
    EXPECT_EQ(fe.messages[0].text, QStringLiteral("Error in custom format tagging"));
    EXPECT_EQ(fe.messages[0].icon, MessageIcon::None);
    // Values and tokens pair from the start, up to the shorter list.
    RecordingWriter shorter;
    WriteValues(fmt("<Artist> - <Title>"), { "Band" }, TagVersion::Id3v1, shorter);
    EXPECT_EQ(shorter.calls, QStringList({ "artist=Band" }));
}

TEST(CorrectCaseOfTags, FieldsPerTagVersion)
{
    const CaseCorrector corrector(defaultCaseWords());
    structID3v11 r1;
    // Year, track and genre are filled in to show that the ID3v1 correction does not write them.
    // The empty album is written nevertheless, as "album=".
    r1.title = QStringLiteral("let it be");
    r1.artist = QStringLiteral("THE BEATLES");
    r1.album = QString();
    r1.year = QStringLiteral("1970");
    r1.comment = QStringLiteral("remaster");
    r1.track = QStringLiteral("6");
    r1.genre = QStringLiteral("Rock");
    RecordingWriter w1;
    CorrectCaseOfTags(r1, corrector, w1);
    EXPECT_EQ(w1.calls, QStringList({ "title=Let It Be", "artist=The Beatles", "album=", "comment=Remaster" }));

    structID3v2x r2;
    // For ID3v2 empty and blank fields are skipped, here artist and comment, but year, genre and
    // track are written too. Underscores become spaces, so "let_it_be" turns into "Let It Be".
    r2.title = QStringLiteral("let it be");
    r2.artist = QString();
    r2.album = QStringLiteral("let_it_be");
    r2.year = QStringLiteral("1970");
    r2.comment = QStringLiteral("  ");
    r2.genre = QStringLiteral("rock");
    r2.track = QStringLiteral("6/12");
    RecordingWriter w2;
    CorrectCaseOfTags(r2, corrector, w2);
    EXPECT_EQ(w2.calls, QStringList({ "title=Let It Be", "album=Let It Be", "year=1970", "genre=Rock", "track=6/12" }));
}
