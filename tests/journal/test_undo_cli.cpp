// zurerudiz-cli undo, run as a user runs it after a write and a rename.
#include "commands/test_cmdnames_fixtures.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace zr::test {
namespace {

using namespace cmdnames;

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

struct Cli {
    TempDir home;
    QString settings = home.file(QStringLiteral("qdl.ini"));

    CliRun run(QStringList args) const
    {
        args.prepend(settings);
        args.prepend(QStringLiteral("--settings"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.file(QStringLiteral("state")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZR_CLI_PATH), args);
        p.closeWriteChannel();
        CliRun r;
        if (!p.waitForFinished(60000))
            return r;
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

QMap<QString, QByteArray> contents(const Library& lib)
{
    QMap<QString, QByteArray> out;
    for (const QString& rel : lib.tree())
        out.insert(rel, rel.endsWith(QLatin1Char('/')) ? QByteArray() : readAll(lib.path(rel)));
    return out;
}

TEST(CliUndo, ListsDryRunsAndUndoesTheNewestBatch)
{
    Cli cli;
    Library lib;
    lib.add(QStringLiteral("a.mp3"), tagged("Band", "Song", "Disc"));
    lib.add(QStringLiteral("b.mp3"), tagged("Other", "Tune", "Disc"));
    const auto before = contents(lib);

    EXPECT_EQ(cli.run({ QStringLiteral("write"), QStringLiteral("--v2"), QStringLiteral("--artist"), QString(500, QLatin1Char('X')), lib.dir.path() }).exitCode, 0);
    const auto written = contents(lib);
    ASSERT_NE(written, before);
    EXPECT_EQ(cli.run({ QStringLiteral("rename"), QStringLiteral("--format"), QStringLiteral("<Title>"), QStringLiteral("--dirformat"),
                        QStringLiteral("<Current Folder>/<Album>"), lib.dir.path() })
                  .exitCode,
        0);
    ASSERT_TRUE(QFile::exists(lib.path(QStringLiteral("Disc/Song.mp3"))));

    const CliRun list = cli.run({ QStringLiteral("undo"), QStringLiteral("--list") });
    EXPECT_EQ(list.exitCode, 0);
    const QStringList lines = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << list.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1\t")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\tRenamed using Filename & Directory Format\t2 file(s)\tdone"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\tMass Tagged\t2 file(s)\tdone"))) << lines[1].toStdString();

    const CliRun dry = cli.run({ QStringLiteral("undo"), QStringLiteral("--dry-run") });
    EXPECT_EQ(dry.exitCode, 0);
    EXPECT_TRUE(dry.out.contains(lib.path(QStringLiteral("Disc/Song.mp3")) + QStringLiteral("\t") + lib.path(QStringLiteral("a.mp3"))))
        << dry.out.toStdString();
    EXPECT_TRUE(QFile::exists(lib.path(QStringLiteral("Disc/Song.mp3"))));

    const CliRun names = cli.run({ QStringLiteral("undo") });
    EXPECT_EQ(names.exitCode, 0) << names.err.toStdString();
    EXPECT_TRUE(names.out.contains(QStringLiteral("2 file(s) restored, 0 left alone, 0 failed"))) << names.out.toStdString();
    EXPECT_EQ(contents(lib), written);

    // The write is batch 3 now: the undo of the rename and the rename come first.
    const CliRun tags = cli.run({ QStringLiteral("undo"), QStringLiteral("3") });
    EXPECT_EQ(tags.exitCode, 0) << tags.err.toStdString();
    EXPECT_EQ(contents(lib), before);

    const CliRun again = cli.run({ QStringLiteral("undo"), QStringLiteral("3") });
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("undone already"))) << again.err.toStdString();
    EXPECT_EQ(cli.run({ QStringLiteral("undo"), QStringLiteral("zero") }).exitCode, 2);
}

} // namespace
} // namespace zr::test
