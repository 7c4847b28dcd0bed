// The conventions scripts rely on: --json (JSON Lines), --files-from with
// -0, exit codes, --version, --help per command, "--", and no progress
// line when standard error is not a terminal.
#include "../commands/CmdTagsFixtures.h"
#include "support/CliRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// Gives a test its own temporary folder and a settings path inside it, so runs within one test
// share settings and separate tests do not. `home` has to stay declared before `settings`, whose
// initializer uses it.
struct Cli {
    TempDir home;
    QString settings = home.file(QStringLiteral("qdl.ini"));

    // Runs the program with this instance's settings path. `input` is what the program finds on
    // standard input, empty unless a test passes a file list.
    CliRun run(const QStringList& args, const QByteArray& input = {}) const
    {
        CliCall call;
        call.input = input;
        return runCliWith(settings, args, call);
    }
};

// Literals are decoded as UTF-8, so a title such as "Tëst" compares equal to what the JSON parser
// returns.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Every line of `out` as a JSON object; fails the test on anything else.
QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> objects;
    if (!out.isEmpty()) {
        // A final line without its newline counts as cut off. Empty output is allowed and gives an
        // empty list, so callers check the row count themselves.
        EXPECT_TRUE(out.endsWith('\n'));
    }
    // Splitting "a\nb\n" gives "a", "b" and an empty piece after the last newline, which the loop
    // skips.
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(doc.isObject()) << line.toStdString();
        // EXPECT does not stop the function, so a line that failed to parse still adds an empty
        // object and later rows keep their index.
        objects << doc.object();
    }
    return objects;
}

// Builds an MP3 with both kinds of tag. The title goes into ID3v2 as UTF-16 and into ID3v1, but
// the artist goes into ID3v1 alone, so an artist seen in a result came from there.
QByteArray tagged(const char* title, const char* artist)
{
    Id3v1Layout v1;
    v1.title = title;
    v1.artist = artist;
    return mp3With(tag23({ FrameLayout { "TIT2", textBody(QString::fromUtf8(title), Utf16) } }), id3v1Block(v1));
}

} // namespace

TEST(CliConventions, ReadJsonCarriesBothTagsAndTheMpegFacts)
{
    Cli cli;
    TempDir dir;
    const QString a = dir.write(QStringLiteral("a.mp3"), tagged("Tëst \"quoted\"\ttab", "Band"));
    // Fifty bytes of 'x' hold no tag and no audio. The test asks only that this file gets a row
    // too, which the count of three below proves.
    const QString broken = dir.write(QStringLiteral("broken.mp3"), QByteArray(50, 'x'));
    const QString missing = dir.file(QStringLiteral("missing.mp3"));
    const CliRun r = cli.run({ S("--json"), S("read"), a, broken, missing });
    // One failing file is enough for exit code 1, even though a.mp3 was read and reported.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QList<QJsonObject> rows = jsonLines(r.bytes);
    // ASSERT ends the test here on a wrong count, because indexing a shorter list below would be
    // out of range.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][S("path")].toString(), a);
    EXPECT_TRUE(rows[0][S("ok")].toBool());
    EXPECT_EQ(rows[0][S("status")].toString(), S("OK"));
    const QJsonObject v1 = rows[0][S("v1")].toObject();
    EXPECT_TRUE(v1[S("tag")].toBool());
    EXPECT_EQ(v1[S("artist")].toString(), S("Band"));
    const QJsonObject v2 = rows[0][S("v2")].toObject();
    // Quotes, tabs and non-ASCII survive the round trip.
    EXPECT_EQ(v2[S("title")].toString(), S("Tëst \"quoted\"\ttab"));
    EXPECT_TRUE(v2[S("tag")].toBool());
    // The file has no lyrics and no ID3v2 genre. Lyrics are reported as a boolean, while the genre
    // stays a string, so a script finds the same type in either case.
    EXPECT_FALSE(v2[S("lyrics")].toBool());
    EXPECT_TRUE(v2[S("genre")].isString());
    const QJsonObject mpeg = rows[0][S("mpeg")].toObject();
    // The count is exact, so adding or dropping a field of the mpeg object fails here and has to
    // be a deliberate change.
    EXPECT_EQ(mpeg.size(), 13);
    EXPECT_TRUE(mpeg[S("bitrate")].toString().contains(S("128"))) << mpeg[S("bitrate")].toString().toStdString();
    // A missing file reports its error; the line is still an object.
    EXPECT_FALSE(rows[2][S("ok")].toBool());
    EXPECT_TRUE(rows[2][S("status")].toString().startsWith(S("ERROR: ")));
}

TEST(CliConventions, ListAndWriteJsonReportEveryFile)
{
    Cli cli;
    TempDir dir;
    const QString a = dir.write(QStringLiteral("a.mp3"), tagged("One", "X"));
    const QString b = dir.write(QStringLiteral("b.mp3"), tagged("Two", "Y"));
    // --json stands after the command here and before it in the read test; both places have to
    // work. The column names given become the keys of each object.
    CliRun r = cli.run({ S("list"), S("--json"), S("--columns"), S("FileName,Title"), dir.path() });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QList<QJsonObject> rows = jsonLines(r.bytes);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][S("path")].toString(), a);
    EXPECT_EQ(rows[0][S("FileName")].toString(), S("a.mp3"));
    EXPECT_EQ(rows[1][S("Title")].toString(), S("Two"));
    // The file does have an artist, but a column that was not asked for must not appear.
    EXPECT_FALSE(rows[0].contains(S("Artist")));

    // One object per written file, and no status line on standard output.
    r = cli.run({ S("write"), S("--json"), S("--artist"), S("Z"), a, b });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    rows = jsonLines(r.bytes);
    ASSERT_EQ(rows.size(), 2) << r.bytes.toStdString();
    EXPECT_EQ(rows[0][S("path")].toString(), a);
    EXPECT_EQ(rows[1][S("path")].toString(), b);
    EXPECT_TRUE(rows[0][S("ok")].toBool());
    // Reading the file back shows that the new artist replaced "Y" on disk, not just in the
    // report.
    EXPECT_EQ(v1Of(b).artist, S("Z"));
    EXPECT_FALSE(r.bytes.contains("Status:"));

    // --dry-run reports the planned path.
    r = cli.run({ S("rename"), S("--json"), S("--dry-run"), S("--format"), S("<Title>"), a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    rows = jsonLines(r.bytes);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][S("path")].toString(), a);
    // The earlier write changed only the artist, so <Title> still gives "One", and the planned
    // name keeps the folder and the .mp3 ending.
    EXPECT_EQ(rows[0][S("new_path")].toString(), dir.file(QStringLiteral("One.mp3")));

    // Commands that report no files refuse --json.
    r = cli.run({ S("case"), S("--json"), S("hello") });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(S("--json is not available for case")));
}

TEST(CliConventions, FilesFromTakesNulSeparatedNamesWithNewlines)
{
    Cli cli;
    TempDir dir;
    const QString odd = dir.write(QStringLiteral("two\nlines.mp3"), tagged("Odd", "A"));
    const QString plain = dir.write(QStringLiteral("plain.mp3"), tagged("Plain", "B"));
    // The NUL is appended as a char, since a "\0" string literal would add nothing. Each name is
    // ended by one, the last included, as find -print0 does.
    const QByteArray list = QFile::encodeName(odd) + '\0' + QFile::encodeName(plain) + '\0';

    // From standard input.
    CliRun r = cli.run({ S("--json"), S("read"), S("--files-from"), S("-"), S("-0") }, list);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QList<QJsonObject> rows = jsonLines(r.bytes);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][S("path")].toString(), odd);
    EXPECT_EQ(rows[0][S("v2")].toObject()[S("title")].toString(), S("Odd"));
    EXPECT_EQ(rows[1][S("path")].toString(), plain);

    // From a file, with a write command: both files change.
    const QString listFile = dir.write(QStringLiteral("list.bin"), list);
    // This also covers the joined form --files-from=FILE, where the calls above pass the value as
    // a separate argument.
    r = cli.run({ S("write"), S("--files-from=") + listFile, S("-0"), S("--artist"), S("New") });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(v1Of(odd).artist, S("New"));
    EXPECT_EQ(v1Of(plain).artist, S("New"));

    // Without -0 a newline ends a name: the odd name splits into two
    // missing files, which fail.
    r = cli.run({ S("read"), S("--files-from"), S("-") }, QFile::encodeName(odd) + '\n');
    EXPECT_EQ(r.exitCode, 1);

    // An empty list is nothing to do; an unreadable one is a usage error;
    // -0 alone is one too.
    EXPECT_EQ(cli.run({ S("write"), S("--artist"), S("X"), S("--files-from"), S("-"), S("-0") }, {}).exitCode, 0);
    r = cli.run({ S("read"), S("--files-from"), dir.file(QStringLiteral("nope")) });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(S("nope"))) << r.err.toStdString();
    // The file named here exists and is readable, so the exit code 2 comes from the option alone.
    EXPECT_EQ(cli.run({ S("read"), S("-0"), plain }).exitCode, 2);
}

TEST(CliConventions, ExitCodesVersionHelpAndEndOfOptions)
{
    Cli cli;
    TempDir dir;
    const QString good = dir.write(QStringLiteral("good.mp3"), tagged("G", "A"));
    const QString dashed = dir.write(QStringLiteral("--help.mp3"), tagged("D", "A"));
    struct Case {
        QStringList args;
        int exitCode;
    };
    // Code 0 means done, 1 means a file failed, and 2 means the call itself was wrong: an unknown
    // command or option, a write with nothing to change, an option without its value, or a list
    // without a folder.
    const QList<Case> cases = {
        { { S("read"), good }, 0 },
        { { S("read"), good, dir.file(QStringLiteral("missing.mp3")) }, 1 },
        { { S("write"), S("--title"), S("T"), dir.file(QStringLiteral("missing.mp3")) }, 1 },
        { { S("frobnicate") }, 2 },
        { { S("read"), S("--no-such-option"), good }, 2 },
        { { S("write"), good }, 2 },
        { { S("write"), S("--title") }, 2 },
        { { S("list") }, 2 },
        { { S("--version") }, 0 },
        { { S("write"), S("--help") }, 0 },
        // "--" ends the options: a file named like an option is a file.
        { { S("read"), S("--"), dashed }, 0 },
    };
    for (const Case& c : cases) {
        const CliRun r = cli.run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString() << "\n" << r.err.toStdString();
    }
    CliRun r = cli.run({ S("--version") });
    // ZR_VERSION must be a string literal, because it is joined to its neighbours at compile time.
    // Scripts get exactly this one line.
    EXPECT_EQ(r.bytes, QByteArray("zurerudiz-cli " ZR_VERSION "\n"));
    r = cli.run({ S("write"), S("--help") });
    EXPECT_TRUE(r.bytes.startsWith("Usage: zurerudiz-cli [GLOBAL OPTIONS] write ")) << r.bytes.toStdString();
    EXPECT_TRUE(r.bytes.contains("--artist A"));
    // Help for one command must not fall back to the general text, which would also show the other
    // commands.
    EXPECT_FALSE(r.bytes.contains("  read FILE"));
    r = cli.run({ S("read"), S("--"), dashed });
    EXPECT_TRUE(r.bytes.startsWith(dashed.toUtf8() + '\t')) << r.bytes.toStdString();
}

TEST(CliConventions, NoProgressLineWhenStandardErrorIsNotATerminal)
{
    Cli cli;
    TempDir dir;
    for (int i = 0; i < 5; ++i)
        dir.write(QStringLiteral("f%1.mp3").arg(i), tagged("T", "A"));
    // The same batch runs without and with --quiet and has to give identical output, so --quiet
    // must not remove the status line. Appending it after the folder also shows that options may
    // follow file arguments.
    for (const QStringList& extra : { QStringList {}, QStringList { S("--quiet") } }) {
        const CliRun r = cli.run(QStringList { S("write"), S("--title"), S("X"), dir.path() } + extra);
        EXPECT_EQ(r.exitCode, 0);
        // A null QString equals an empty one in Qt, so this demands that nothing at all was
        // written to standard error.
        EXPECT_EQ(r.err, QString()) << r.err.toStdString();
        EXPECT_EQ(r.bytes, QByteArray("Status: Mass Tagged 5 of 5 Files\n"));
    }
}
