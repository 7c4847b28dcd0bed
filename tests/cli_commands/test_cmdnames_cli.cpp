// The naming commands of zurerudiz-cli, run as a user runs them.
#include "../commands/test_cmdnames_fixtures.h"

#include "tags/Id3v1.h"
#include "tags/Id3v2Reader.h"

#include "support/CliRunner.h"

#include <QDirIterator>
#include <cerrno>

using namespace zr;
using namespace zr::test;
using namespace zr::test::cmdnames;

namespace {

// A library folder, a settings file of its own and a home folder (for the
// trash), all in one temporary folder.
struct CliLibrary {
    // The music folder, the settings file and the home folder lie side by side under this root.
    // files() walks only music(), so neither qdl.ini nor anything moved to the trash shows up in
    // its list.
    TempDir root;
    QString music() const { return root.file(QStringLiteral("music")); }
    QString path(const QString& relative) const { return music() + QLatin1Char('/') + relative; }
    QString add(const QString& relative, const Tags& tags) const
    {
        return root.write(QStringLiteral("music/") + relative, mp3With(tags));
    }
    void settings(const QByteArray& ini) const { root.write(QStringLiteral("qdl.ini"), ini); }

    // Runs the program with `args` and the library folder; standard input
    // gets `input` and is then closed.
    CliRun run(const QStringList& args, const QByteArray& input = {}) const
    {
        // A test that needs its own settings must call settings() before run(). Otherwise the
        // first run writes an empty file, and later runs of the same library find that one and
        // keep it.
        if (!exists(root.file(QStringLiteral("qdl.ini"))))
            settings("");
        CliCall call;
        call.input = input;
        // Both variables point into the temporary folder, because the desktop trash is looked up
        // under XDG_DATA_HOME, or under HOME when that is not set. Without them a delete test
        // would fill the trash of whoever runs it. trash() reads from the same place, so the two
        // paths must change together.
        call.env.insert(QStringLiteral("HOME"), root.file(QStringLiteral("home")));
        call.env.insert(QStringLiteral("XDG_DATA_HOME"), root.file(QStringLiteral("home/data")));
        return runCliWith(root.file(QStringLiteral("qdl.ini")), args, call);
    }
    QStringList files() const
    {
        QStringList out;
        QDirIterator it(music(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(music()).relativeFilePath(it.next());
        // QDirIterator promises no order, so the list is sorted before it is compared. QString
        // sorts by character code, which puts capitals first: "C_D.MP3" comes before "a.mp3".
        // Expected lists have to be written in that order.
        out.sort();
        return out;
    }
    QStringList trash() const
    {
        QStringList names = QDir(root.file(QStringLiteral("home/data/Trash/files"))).entryList(QDir::Files);
        names.sort();
        return names;
    }
};

} // namespace

TEST(CmdnamesCli, RenameWithAFormatPrintsTheStatusLine)
{
    CliLibrary lib;
    lib.add("a.mp3", tagged("Band", "Song"));
    lib.add("b.mp3", tagged("Other", "Tune"));
    const CliRun r = lib.run({ "rename", "--format", "<Artist> - <Title>", lib.music() });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Renamed using Filename Format 2 of 2 Files\n");
    EXPECT_EQ(r.err, "");
    // The format names no extension; ".mp3" is carried over from the old name.
    EXPECT_EQ(lib.files(), QStringList({ "Band - Song.mp3", "Other - Tune.mp3" }));
}

TEST(CmdnamesCli, RenameFailuresAreListedAndExitOne)
{
    CliLibrary lib;
    lib.add("a.mp3", tagged("Band", "Song"));
    lib.add("b.mp3", tagged("Band", "Song"));
    // Here the option follows the path and is joined to its value with "=", while the test above
    // puts it first with the value as a separate argument. Both spellings must parse.
    const CliRun r = lib.run({ "rename", lib.music(), "--format=<Artist> - <Title>" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Status: Renamed using Filename Format 1 of 2 Files\n");
    // Both files have the same tags and so want the same name. a.mp3 takes "Band - Song.mp3"
    // first; b.mp3 then finds it in use, keeps its old name and is reported with EEXIST. One
    // failing file is enough for exit code 1, even though the other was renamed.
    EXPECT_EQ(r.err, lib.path("b.mp3") + ": " + errorText(EEXIST) + "\n");
    EXPECT_EQ(lib.files(), QStringList({ "Band - Song.mp3", "b.mp3" }));
}

TEST(CmdnamesCli, RenameTakesTheFormatsTickedInTheSettings)
{
    CliLibrary lib;
    lib.add("a.mp3", tagged("Band", "Song", "Debut"));
    // The two Chk keys switch the formats on, since the command line gives none. <Current Folder>
    // stands for the music folder itself, so album "Debut", title "Song" and artist "Band" give
    // "Debut/Song (Band).mp3" below it.
    lib.settings(
        "[CustomFormat]\nCFChk=1\nFilenameFormat=<Title> (<Artist>)\nDFChk=1\nDirFormat=<Current Folder>/<Album>/\n");
    const CliRun r = lib.run({ "--v2", "rename", lib.music() });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Renamed using Filename & Directory Format 1 of 1 Files\n");
    EXPECT_EQ(lib.files(), QStringList({ "Debut/Song (Band).mp3" }));
}

TEST(CmdnamesCli, BadUsageExitsTwoAndChangesNothing)
{
    CliLibrary lib;
    lib.add("a.mp3", tagged("Band", "Song"));
    struct Case {
        QStringList args;
        const char* errorPart;
    };
    // Exit code 2 is for a command refused as a whole, unlike the 1 for single files that fail.
    // Each row must be turned down before a file is touched, so the rows can share one library and
    // the file list is checked once after the loop.
    const Case cases[] = {
        { { "rename", lib.music() }, "no format in use" }, // nothing ticked by default
        { { "rename", "--format", "no tokens", lib.music() }, "Invalid Format" },
        { { "rename", "--dirformat", "<Artist>:", lib.music() }, "can't contain" },
        { { "mkdirs", lib.music() }, "Please specify and check the directory format box" },
        { { "rename", "--format", "<Title>" }, "no PATH given" },
    };
    for (const Case& c : cases) {
        const CliRun r = lib.run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errorPart))) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(lib.files(), QStringList({ "a.mp3" }));
}

TEST(CmdnamesCli, DryRunsPrintOldAndNewPathsAndChangeNothing)
{
    CliLibrary lib;
    lib.add("a.mp3", tagged("Band", "Song", "Debut"));
    // The same tags as a.mp3, so both plan the same new name. In the dry run no "Band - Song.mp3"
    // is ever created, so the clash with b.mp3 can only be found by remembering the names already
    // planned in this run.
    lib.add("b.mp3", tagged("Band", "Song", "Debut"));
    // This file has no album, so in the mkdirs row its folder stays the current one and the line
    // shows the same path twice. In the cleannames row the underscore becomes a space and the
    // extension turns to lower case: "C_D.MP3" gives "C D.mp3".
    lib.add("C_D.MP3", tagged("x", "y"));
    struct Case {
        QStringList args;
        QString out;
        QString err;
        int exitCode;
    };
    // Rows in file-name order, letter case ignored: a, b, C_D.
    const Case cases[] = {
        { { "rename", "--dry-run", "--format", "<Artist> - <Title>", lib.music() },
            lib.path("a.mp3") + "\t" + lib.path("Band - Song.mp3") + "\n" + lib.path("C_D.MP3") + "\t"
                + lib.path("x - y.mp3") + "\n",
            lib.path("b.mp3") + ": " + errorText(EEXIST) + "\n", 1 },
        { { "mkdirs", "--dry-run", "--dirformat", "<Current Folder>/<Album>", lib.music() },
            lib.path("a.mp3") + "\t" + lib.path("Debut/a.mp3") + "\n" + lib.path("b.mp3") + "\t"
                + lib.path("Debut/b.mp3") + "\n" + lib.path("C_D.MP3") + "\t" + lib.path("C_D.MP3") + "\n",
            "", 0 },
        { { "cleannames", "--dry-run", lib.music() },
            lib.path("a.mp3") + "\t" + lib.path("A.mp3") + "\n" + lib.path("b.mp3") + "\t" + lib.path("B.mp3") + "\n"
                + lib.path("C_D.MP3") + "\t" + lib.path("C D.mp3") + "\n",
            "", 0 },
    };
    for (const Case& c : cases) {
        const CliRun r = lib.run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, c.err);
        // Checked after each command, because the next row expects to start from the same three
        // names.
        EXPECT_EQ(lib.files(), QStringList({ "C_D.MP3", "a.mp3", "b.mp3" }));
    }
}

TEST(CmdnamesCli, MkdirsAndCleannames)
{
    CliLibrary lib;
    lib.add("BAND_-_SONG.MP3", tagged("Band", "Song", "Debut"));
    const CliRun clean = lib.run({ "cleannames", lib.music() });
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString();
    EXPECT_EQ(clean.out, "Status: Cleaned Filename 1 of 1 Files\n");
    EXPECT_EQ(lib.files(), QStringList({ "Band - Song.mp3" }));

    // This works on the name the first command left behind. The folders come from the tags, artist
    // "Band" and album "Debut", and the file name itself stays as it is. The closing slash is
    // optional: the dry run above gives its format without one.
    const CliRun dirs = lib.run({ "mkdirs", "--dirformat", "<Current Folder>/<Artist>/<Album>/", lib.music() });
    EXPECT_EQ(dirs.exitCode, 0) << dirs.err.toStdString();
    EXPECT_EQ(dirs.out, "Status: Created Directories 1 of 1 Files\n");
    EXPECT_EQ(lib.files(), QStringList({ "Band/Debut/Band - Song.mp3" }));
}

TEST(CmdnamesCli, CasetagsOnEachList)
{
    CliLibrary lib;
    Tags t = tagged("dj shadow", "let it be");
    // The ID3v2 artist differs from the ID3v1 one, so each run shows which of the two tags it
    // changed.
    t.v2 = { { "TPE1", textBody(QStringLiteral("ub40")) } };
    const QString path = lib.add("a.mp3", t);
    const CliRun v1 = lib.run({ "casetags", path });
    EXPECT_EQ(v1.exitCode, 0) << v1.err.toStdString();
    EXPECT_EQ(v1.out, "Status: Corrected Case of Tags 1 of 1 Files\n");
    // Not plain capitalising of each word, which would give "Dj Shadow". The same holds for "UB40"
    // below.
    EXPECT_EQ(zaroda3viv::ReadID3v1(path).artist, "DJ Shadow");
    structID3v2x v2;
    ReadID3v2(path, v2);
    EXPECT_EQ(v2.artist, "ub40");

    const CliRun second = lib.run({ "--v2", "casetags", path });
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    ReadID3v2(path, v2);
    EXPECT_EQ(v2.artist, "UB40");
}

TEST(CmdnamesCli, DeleteAsksAndNoAnswerDeclines)
{
    CliLibrary lib;
    lib.add("a.mp3", tagged("Band", "A"));
    lib.add("b.mp3", tagged("Band", "B"));

    // No input is passed, so the question meets the end of standard input at once. That must count
    // as a no: exit code 1 and both files still there.
    const CliRun declined = lib.run({ "delete", lib.music() });
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_TRUE(declined.err.startsWith("Move 2 file(s) to the trash? [y/N] ")) << declined.err.toStdString();
    EXPECT_EQ(lib.files(), QStringList({ "a.mp3", "b.mp3" }));

    const CliRun answered = lib.run({ "delete", lib.path("a.mp3") }, "y\n");
    EXPECT_EQ(answered.exitCode, 0) << answered.err.toStdString();
    // The status line counts 0 files although b.mp3 is still in the folder; this run was given
    // a.mp3 alone.
    EXPECT_EQ(answered.out, "Moved 1 of 1 file(s) to the trash\nStatus: 0 Files\n");
    EXPECT_EQ(lib.files(), QStringList({ "b.mp3" }));

    const CliRun yes = lib.run({ "delete", "--yes", lib.music() });
    EXPECT_EQ(yes.exitCode, 0) << yes.err.toStdString();
    // The question goes to standard error, so an empty one shows that --yes skipped it.
    EXPECT_EQ(yes.err, "");
    EXPECT_TRUE(lib.files().isEmpty());
    // Both deleting runs used the same home folder, so the trash holds the file from each.
    EXPECT_EQ(lib.trash(), QStringList({ "a.mp3", "b.mp3" }));
}
