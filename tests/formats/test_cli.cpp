/*
 * Runs the "case" and "match" commands with argument lists and checks exit code, standard output
 * and error output. Both print one line per text in the order given, and a text without a result
 * still gets an empty line, so lines can be paired with arguments. A text that does not fit the
 * format still exits with 0; code 2 is for wrong usage and invalid formats.
 */
#include "QtPrinters.h"

#include "support/CliRunner.h"

#include <gtest/gtest.h>

namespace {

using zr::test::CliRun;

CliRun cli(const QStringList& args)
{
    return zr::test::runCli(args);
}

} // namespace

TEST(CliCase, PrintsOneCorrectedLinePerText)
{
    const CliRun r = cli({ "case", "the_beatles - let it be", "dj shadow feat. mc solaar", "", "élan" });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QString::fromUtf8("The Beatles - Let It Be\nDJ Shadow feat. MC Solaar\n\nÉlan\n"));
    EXPECT_EQ(cli({ "case" }).exitCode, 2);
}

TEST(CliMatch, FilenameFormat)
{
    const CliRun r
        = cli({ "match", "--format", "<Track>. <Artist> - <Title>", "01. Band - Song - Live", "no fit", "02. A - " });
    EXPECT_EQ(r.exitCode, 0);
    // The first " - " ends the artist, so the title keeps the second one. An empty last field
    // still has its tab before it.
    EXPECT_EQ(r.out, QStringLiteral("01\tBand\tSong - Live\n\n02\tA\t\n"));
    EXPECT_TRUE(r.err.isEmpty());
}

TEST(CliMatch, DirectoryFormat)
{
    const CliRun r
        = cli({ "match", "--dirformat", "/music/<Artist>/<Year> - <Album>", "/music/Band/2001 - Album/CD1/song.mp3",
            "/music/Band/song.mp3", "/music/Band/Album/song.mp3", "/elsewhere/Band/2001 - Album/song.mp3" });
    EXPECT_EQ(r.exitCode, 0);
    // A missing folder only shortens the line: "/music/Band/song.mp3" gives the artist alone. A
    // folder that does not fit its level empties the whole line, so "Album" without a year loses
    // the artist too.
    EXPECT_EQ(r.out, QStringLiteral("Band\t2001\tAlbum\nBand\n\n\n"));

    const CliRun current
        = cli({ "match", "--dirformat", "<Current Folder>\\<Artist>\\<Album>\\", "/a/b/Band/Debut/x.mp3" });
    EXPECT_EQ(current.exitCode, 0);
    EXPECT_EQ(current.out, QStringLiteral("Band\tDebut\n"));
}

TEST(CliMatch, InvalidFormatsPrintTheMessagesInOrder)
{
    const CliRun file = cli({ "match", "--format", "<Artist><Title>", "x" });
    EXPECT_EQ(file.exitCode, 2);
    EXPECT_TRUE(file.out.isEmpty());
    EXPECT_EQ(file.err, QStringLiteral("A Null(empty) Separator has been used\nInvalid Format\n"));

    const CliRun dir = cli({ "match", "--dirformat", "/mu:sic/<Artist>", "x" });
    EXPECT_EQ(dir.exitCode, 2);
    EXPECT_EQ(dir.err, QStringLiteral("a file or folder name can't contain any of the following /:*?<>|\"\n"));
}

TEST(CliMatch, Usage)
{
    // Three misuses: no format, both kinds of format at once, and a format without any text.
    EXPECT_EQ(cli({ "match", "x" }).exitCode, 2);
    EXPECT_EQ(cli({ "match", "--format", "<Artist>", "--dirformat", "<Artist>", "x" }).exitCode, 2);
    EXPECT_EQ(cli({ "match", "--format", "<Artist>" }).exitCode, 2);
}
