/*
 * Runs the list command through runCli on small files in a temporary folder and compares its exit
 * code, output bytes and error text. Each test writes its own files, builds an argument list and
 * checks the lines that come back, with CR LF ends in the tab-separated and CSV forms. The exit
 * codes form one scheme: 0 for a clean listing, 1 when a path or a file could not be read, 2 when
 * the arguments themselves are wrong.
 */
#include "WorkspaceFixtures.h"
#include "support/CliRunner.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// Cuts at LF only, so each piece keeps its CR: "a\r\nb\r\n" gives "a\r" and "b\r". The empty piece
// after the last LF is dropped, which makes the size equal to the number of printed lines.
QList<QByteArray> lines(const QByteArray& out)
{
    QList<QByteArray> l = out.split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

TEST(ListCommand, PrintsHeadingAndRowsInTheExportFormat)
{
    TempDir dir;
    dir.write(QStringLiteral("b.mp3"), mp3Bytes());
    dir.write(QStringLiteral("A.mp3"), mp3Bytes());
    dir.write(QStringLiteral("sub/c.mp3"), mp3Bytes());
    const QByteArray root = dir.path().toUtf8();

    // Column names are matched in any case, while the heading prints the table's own spelling.
    // There is no -r here, so sub/c.mp3 must not appear.
    const CliRun r = runCli({ QStringLiteral("list"), QStringLiteral("--columns"),
        QStringLiteral("filename,FILEPATH,status"), dir.path() });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.bytes,
        "\"FileName\"\t\"FilePath\"\t\"Status\"\r\n"
        "\"A.mp3\"\t\""
            + root
            + "/A.mp3\"\t\"OK\"\r\n"
              "\"b.mp3\"\t\""
            + root + "/b.mp3\"\t\"OK\"\r\n");
    // Standard error is no terminal here: no progress is printed.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    // Options after the command name, recursion, descending sort.
    const CliRun rec = runCli({ QStringLiteral("list"), dir.path(), QStringLiteral("--sort"),
        QStringLiteral("FileName:desc"), QStringLiteral("-r"), QStringLiteral("--columns=FileName") });
    EXPECT_EQ(rec.exitCode, 0);
    EXPECT_EQ(rec.bytes, QByteArray("\"FileName\"\r\n\"c.mp3\"\r\n\"b.mp3\"\r\n\"A.mp3\"\r\n"));
}

TEST(ListCommand, CsvUsesTheExportWriter)
{
    TempDir dir;
    // The comma in the name forces quotes around that one field; the heading and the tag text need
    // none and stay bare.
    dir.write(QStringLiteral("a, b.mp3"), mp3Bytes());
    const CliRun r = runCli({ QStringLiteral("list"), QStringLiteral("--csv"), QStringLiteral("--columns"),
        QStringLiteral("FileName,TagInfo"), dir.path() });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.bytes, QByteArray("FileName,TagInfo\r\n\"a, b.mp3\",No ID3v1.1 Tag\r\n"));
}

// A name a spreadsheet would run as a formula is marked as text in the
// tab-separated and CSV output; --json keeps the exact value.
TEST(ListCommand, FormulasAreMarkedAsTextButJsonKeepsTheValue)
{
    TempDir dir;
    dir.write(QStringLiteral("=1+2.mp3"), mp3Bytes());
    const QStringList columns { QStringLiteral("--columns"), QStringLiteral("FileName") };
    // The apostrophe goes inside the quotes of the tab-separated form. The CSV field below has no
    // comma, quote or outer space, so it gets the apostrophe but no quotes.
    const CliRun tab = runCli(QStringList { QStringLiteral("list") } << columns << dir.path());
    EXPECT_EQ(tab.exitCode, 0) << tab.err.toStdString();
    EXPECT_EQ(tab.bytes, QByteArray("\"FileName\"\r\n\"'=1+2.mp3\"\r\n"));
    const CliRun csv = runCli(QStringList { QStringLiteral("list"), QStringLiteral("--csv") } << columns << dir.path());
    EXPECT_EQ(csv.bytes, QByteArray("FileName\r\n'=1+2.mp3\r\n"));
    const CliRun json
        = runCli(QStringList { QStringLiteral("list"), QStringLiteral("--json") } << columns << dir.path());
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_TRUE(json.bytes.contains("\"FileName\":\"=1+2.mp3\"")) << json.bytes.toStdString();
}

TEST(ListCommand, DefaultColumnsEndWithStatus)
{
    TempDir dir;
    dir.write(QStringLiteral("a.mp3"), mp3Bytes());
    for (bool v2 : { false, true }) {
        QStringList args { QStringLiteral("list"), dir.path() };
        // Prepending puts --v2 ahead of the word list, so this also covers an option given before
        // the command name.
        if (v2)
            args.prepend(QStringLiteral("--v2"));
        const CliRun r = runCli(args);
        ASSERT_EQ(r.exitCode, 0);
        const QList<QByteArray> l = lines(r.bytes);
        // The lines below index l[0] and l[1], so a wrong count has to end the test here.
        ASSERT_EQ(l.size(), 2);
        const QList<QByteArray> heading = l[0].trimmed().split('\t');
        // The ID3v1.1 list has 22 columns and the ID3v2.x list 24; Status comes on top of these,
        // giving 23 and 25.
        ASSERT_EQ(heading.size(), v2 ? 25 : 23);
        EXPECT_EQ(heading.first(), QByteArray("\"FileName\""));
        EXPECT_EQ(heading.last(), QByteArray("\"Status\""));
        EXPECT_EQ(heading[heading.size() - 2], v2 ? QByteArray("\"Picture\"") : QByteArray("\"Emphasis\""));
        EXPECT_EQ(l[1].trimmed().split('\t').size(), heading.size());
    }
}

TEST(ListCommand, FilesNamedDirectlyFormOneList)
{
    TempDir dir;
    const QString b = dir.write(QStringLiteral("x/b.mp3"), mp3Bytes());
    const QString a = dir.write(QStringLiteral("y/a.mp3"), mp3Bytes());
    // The files are given as b, a and come out as a, b. Sorting by full path would put x/b.mp3
    // first, so the order shown is that of the file names.
    const CliRun r = runCli({ QStringLiteral("list"), QStringLiteral("--columns"), QStringLiteral("FilePath"), b, a });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.bytes, "\"FilePath\"\r\n\"" + a.toUtf8() + "\"\r\n\"" + b.toUtf8() + "\"\r\n");
}

TEST(ListCommand, FilterKeepsTheRowsThatMatch)
{
    TempDir dir;
    Id3v1Layout beatles, stones;
    beatles.artist = "The Beatles";
    stones.artist = "Rolling Stones";
    dir.write(QStringLiteral("a.mp3"), mp3Bytes(&beatles));
    dir.write(QStringLiteral("b.mp3"), mp3Bytes(&stones));
    dir.write(QStringLiteral("c.mp3"), mp3Bytes());
    const QStringList columns { QStringLiteral("--columns"), QStringLiteral("FileName") };
    // The word is matched as a part of the cell and in any case: BEAT finds "The Beatles".
    const CliRun r
        = runCli(QStringList { QStringLiteral("list"), QStringLiteral("--filter"), QStringLiteral("artist:BEAT") }
            << columns << dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("\"FileName\"\r\n\"a.mp3\"\r\n"));
    // Nothing after the colon asks for an empty cell. Only c.mp3 was written without a tag, so
    // only its artist is empty.
    const CliRun empty
        = runCli(QStringList { QStringLiteral("list"), QStringLiteral("--filter=artist:") } << columns << dir.path());
    EXPECT_EQ(empty.out, QByteArray("\"FileName\"\r\n\"c.mp3\"\r\n"));
    // A misspelt column counts as wrong usage, not as a search that finds nothing, and the error
    // text repeats the word.
    const CliRun typo = runCli(
        QStringList { QStringLiteral("list"), QStringLiteral("--filter"), QStringLiteral("artst:x"), dir.path() });
    EXPECT_EQ(typo.exitCode, 2);
    EXPECT_TRUE(typo.err.contains("artst")) << typo.err.toStdString();
}

TEST(ListCommand, BadUsageAndMissingPaths)
{
    TempDir dir;
    dir.write(QStringLiteral("a.mp3"), mp3Bytes());
    // Wrong arguments give 2; arguments that are well formed but name a path that is missing or is
    // no MP3 file give 1. The last entry creates notes.txt while the array is being built, so the
    // file exists by the time its case runs.
    struct Case {
        QStringList args;
        int exitCode;
    } cases[] = {
        { { QStringLiteral("list") }, 2 },
        { { QStringLiteral("list"), QStringLiteral("--columns"), QStringLiteral("Nope"), dir.path() }, 2 },
        { { QStringLiteral("list"), QStringLiteral("--columns"), QStringLiteral("Lyrics"), dir.path() },
            2 }, // not in ID3v1.1
        { { QStringLiteral("list"), QStringLiteral("--sort"), QStringLiteral("Title:up"), dir.path() }, 2 },
        { { QStringLiteral("list"), QStringLiteral("--bogus"), dir.path() }, 2 },
        { { QStringLiteral("list"), dir.file(QStringLiteral("missing")) }, 1 },
        { { QStringLiteral("list"), dir.write(QStringLiteral("notes.txt"), "x") }, 1 },
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // The same column that was refused above is accepted once --v2 selects the list that has it.
    const CliRun lyrics = runCli({ QStringLiteral("list"), QStringLiteral("--v2"), QStringLiteral("--columns"),
        QStringLiteral("Lyrics"), dir.path() });
    EXPECT_EQ(lyrics.exitCode, 0);
}

// Needs the real tag readers: a 50-byte file fails to read.
TEST(ListCommandWithTags, ErrorRowsGiveExitCodeOne)
{
    TempDir dir;
    dir.write(QStringLiteral("good.mp3"), mp3Bytes());
    dir.write(QStringLiteral("tiny.mp3"), QByteArray(50, 'x'));
    const CliRun r = runCli(
        { QStringLiteral("list"), QStringLiteral("--columns"), QStringLiteral("FileName,Status"), dir.path() });
    // One failed file is enough for exit code 1, yet the rows are still printed, the good one
    // included.
    EXPECT_EQ(r.exitCode, 1);
    const QList<QByteArray> l = lines(r.bytes);
    ASSERT_EQ(l.size(), 3);
    // The CR at the end is expected, because lines() cuts only at LF.
    EXPECT_EQ(l[1], QByteArray("\"good.mp3\"\t\"OK\"\r"));
    EXPECT_TRUE(l[2].startsWith("\"tiny.mp3\"\t\"ERROR: ")) << l[2].toStdString();
}
