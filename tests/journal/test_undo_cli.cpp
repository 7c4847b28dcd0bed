// zurerudiz-cli undo, run as a user runs it after a write and a rename.
#include "commands/test_cmdnames_fixtures.h"

#include "support/CliRunner.h"

namespace zr::test {
namespace {

using namespace cmdnames;

// Gives one test its own settings file and state folder, both under a temporary home. The settings
// path is built from home, so home must stay declared above it: members are initialised in
// declaration order.
struct Cli {
    TempDir home;
    QString settings = home.file(QStringLiteral("qdl.ini"));

    // Each call is a separate run, but all of them get the same settings and the same
    // XDG_STATE_HOME. That shared state folder is how an undo finds what an earlier run recorded.
    CliRun run(const QStringList& args, const QString& workingFolder = {}) const
    {
        CliCall call;
        call.env.insert(QStringLiteral("XDG_STATE_HOME"), home.file(QStringLiteral("state")));
        call.workingDirectory = workingFolder;
        return runCliWith(settings, args, call);
    }
};

// Snapshots the library as a map from relative path to bytes, so two states compare with one ==.
// Entries ending in a slash are folders and get empty bytes, so a folder left behind or missing
// shows up as a difference just as a changed file does.
QMap<QString, QByteArray> contents(const Library& lib)
{
    QMap<QString, QByteArray> out;
    for (const QString& rel : lib.tree())
        out.insert(rel, rel.endsWith(QLatin1Char('/')) ? QByteArray() : readAll(lib.path(rel)));
    return out;
}

// Walks one journal through three snapshots: before, written (after the tag write) and renamed.
// Undo must step back through them and redo must step forward again. The steps build on each
// other, so their order matters.
TEST(CliUndo, ListsDryRunsUndoesAndRedoes)
{
    Cli cli;
    Library lib;
    lib.add(QStringLiteral("a.mp3"), tagged("Band", "Song", "Disc"));
    lib.add(QStringLiteral("b.mp3"), tagged("Other", "Tune", "Disc"));
    const auto before = contents(lib);

    EXPECT_EQ(cli.run({ QStringLiteral("write"), QStringLiteral("--v2"), QStringLiteral("--artist"),
                          QString(500, QLatin1Char('X')), lib.dir.path() })
                  .exitCode,
        0);
    const auto written = contents(lib);
    // Without a real change here, the later comparisons with before and written could not tell a
    // working undo from one that does nothing.
    ASSERT_NE(written, before);
    EXPECT_EQ(cli.run({ QStringLiteral("rename"), QStringLiteral("--format"), QStringLiteral("<Title>"),
                          QStringLiteral("--dirformat"), QStringLiteral("<Current Folder>/<Album>"), lib.dir.path() })
                  .exitCode,
        0);
    // The album becomes the folder and the title the file name, so a.mp3, tagged Song and Disc,
    // ends up as Disc/Song.mp3.
    ASSERT_TRUE(QFile::exists(lib.path(QStringLiteral("Disc/Song.mp3"))));
    const auto renamed = contents(lib);

    const CliRun list = cli.run({ QStringLiteral("undo"), QStringLiteral("--list") });
    EXPECT_EQ(list.exitCode, 0);
    const QStringList lines = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Fatal on purpose, since the checks below index lines[0] and lines[1]. The newest batch comes
    // first: the rename is number 1 and the write is number 2.
    ASSERT_EQ(lines.size(), 2) << list.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1\t")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\tRenamed using Filename & Directory Format\t2 file(s)\t")
        + lib.dir.path() + QStringLiteral("\tdone")))
        << lines[0].toStdString();
    EXPECT_TRUE(
        lines[1].contains(QStringLiteral("\tMass Tagged\t2 file(s)\t") + lib.dir.path() + QStringLiteral("\tdone")))
        << lines[1].toStdString();

    // A dry run prints each move as the current path, a tab and the path to go back to. The file
    // must still be at its renamed path afterwards.
    const CliRun dry = cli.run({ QStringLiteral("undo"), QStringLiteral("--dry-run") });
    EXPECT_EQ(dry.exitCode, 0);
    EXPECT_TRUE(dry.out.contains(
        lib.path(QStringLiteral("Disc/Song.mp3")) + QStringLiteral("\t") + lib.path(QStringLiteral("a.mp3"))))
        << dry.out.toStdString();
    EXPECT_TRUE(QFile::exists(lib.path(QStringLiteral("Disc/Song.mp3"))));

    // Undo steps back: the rename, then the write.
    const CliRun names = cli.run({ QStringLiteral("undo") });
    EXPECT_EQ(names.exitCode, 0) << names.err.toStdString();
    EXPECT_TRUE(names.out.contains(QStringLiteral("2 file(s) restored, 0 left alone, 0 failed")))
        << names.out.toStdString();
    // Matching the whole snapshot also proves that the old names are back and the new ones are
    // gone, with the written tags kept.
    EXPECT_EQ(contents(lib), written);
    const CliRun tags = cli.run({ QStringLiteral("--quiet"), QStringLiteral("undo") });
    EXPECT_EQ(tags.exitCode, 0) << tags.err.toStdString();
    EXPECT_EQ(contents(lib), before);
    // --quiet: the summary alone.
    EXPECT_EQ(tags.out.trimmed(), QStringLiteral("Undone Mass Tagged: 2 file(s) restored, 0 left alone, 0 failed"));
    const CliRun states = cli.run({ QStringLiteral("undo"), QStringLiteral("--list") });
    // The newline in the pattern pins the state as the last column, and the count of 2 shows that
    // undone batches stay in the list.
    EXPECT_EQ(states.out.count(QStringLiteral("\tundone\n")), 2) << states.out.toStdString();

    const CliRun nothing = cli.run({ QStringLiteral("undo") });
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_TRUE(nothing.err.contains(QStringLiteral("there is nothing to undo"))) << nothing.err.toStdString();
    // The argument is a number from the list: 2 is the write, which has been undone by now, so it
    // is refused with its own message.
    const CliRun again = cli.run({ QStringLiteral("undo"), QStringLiteral("2") });
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("undone already"))) << again.err.toStdString();

    // Redo goes forward again, the most recently undone first.
    const CliRun redo = cli.run({ QStringLiteral("redo") });
    EXPECT_EQ(redo.exitCode, 0) << redo.err.toStdString();
    EXPECT_TRUE(redo.out.contains(QStringLiteral("Redone Mass Tagged: 2 file(s) restored"))) << redo.out.toStdString();
    // The write was undone last, so it is redone first and gives written; the next redo repeats
    // the rename and gives renamed.
    EXPECT_EQ(contents(lib), written);
    EXPECT_EQ(cli.run({ QStringLiteral("redo") }).exitCode, 0);
    EXPECT_EQ(contents(lib), renamed);
    // Both batches are redone, so a third redo has nothing left and exits with 1. An argument that
    // is not a number exits with 2 instead.
    EXPECT_EQ(cli.run({ QStringLiteral("redo") }).exitCode, 1);
    EXPECT_EQ(cli.run({ QStringLiteral("undo"), QStringLiteral("zero") }).exitCode, 2);
}

// A batch run on a relative path is undone from any working folder.
TEST(CliUndo, UndoesFromAnotherWorkingFolder)
{
    Cli cli;
    Library lib;
    lib.add(QStringLiteral("rt/a.mp3"), tagged("Band", "Song", "Disc"));
    const QByteArray before = readAll(lib.path(QStringLiteral("rt/a.mp3")));
    const CliRun w = cli.run({ QStringLiteral("--v2"), QStringLiteral("write"), QStringLiteral("--artist"),
                                 QStringLiteral("X"), QStringLiteral("rt/a.mp3") },
        lib.dir.path());
    ASSERT_EQ(w.exitCode, 0) << w.err.toStdString();
    ASSERT_NE(readAll(lib.path(QStringLiteral("rt/a.mp3"))), before);
    // The write was given rt/a.mp3 relative to the library folder. From the root that path would
    // not lead to the file, so the undo must not depend on the folder it runs in.
    const CliRun u = cli.run({ QStringLiteral("undo") }, QStringLiteral("/"));
    EXPECT_EQ(u.exitCode, 0) << u.err.toStdString();
    EXPECT_EQ(readAll(lib.path(QStringLiteral("rt/a.mp3"))), before);
}

// When the journal cannot be written and nobody answers whether to run
// without it, nothing is written and the command says so: every file not
// done, a worded status, a failing exit code.
TEST(CliUndo, ADeclinedBatchFails)
{
    Cli cli;
    Library lib;
    lib.add(QStringLiteral("a.mp3"), tagged("Band", "Song", "Disc"));
    lib.add(QStringLiteral("b.mp3"), tagged("Other", "Tune", "Disc"));
    const auto before = contents(lib);
    // The journal's folder cannot be made: a file is in its way.
    writeAll(cli.home.file(QStringLiteral("state")), "not a folder");
    const CliRun plain = cli.run({ QStringLiteral("--v2"), QStringLiteral("write"), QStringLiteral("--artist"),
        QStringLiteral("X"), lib.dir.path() });
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_TRUE(plain.out.contains(QStringLiteral("Status: Mass Tagged: nothing was changed")))
        << plain.out.toStdString();
    // In plain mode the status goes to standard output and the reason to standard error; with
    // --json the reason is inside each object on standard output.
    EXPECT_TRUE(plain.err.contains(QStringLiteral("not run without undo"))) << plain.err.toStdString();
    const CliRun json = cli.run({ QStringLiteral("--json"), QStringLiteral("--v2"), QStringLiteral("write"),
        QStringLiteral("--artist"), QStringLiteral("X"), lib.dir.path() });
    EXPECT_EQ(json.exitCode, 1);
    const QStringList objects = json.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One object per line and one per file, so two files give exactly two lines; an extra summary
    // line would fail here.
    ASSERT_EQ(objects.size(), 2) << json.out.toStdString();
    for (const QString& o : objects) {
        EXPECT_TRUE(o.contains(QStringLiteral("\"ok\":false"))) << o.toStdString();
        EXPECT_TRUE(o.contains(QStringLiteral("not run without undo"))) << o.toStdString();
    }
    // Checked after both runs, so it covers the plain and the JSON attempt alike.
    EXPECT_EQ(contents(lib), before);
}

} // namespace
} // namespace zr::test
