// Undo and redo as a user steps through them: back through the batches,
// forward again, an undo cut short and finished by the next one, a journal
// torn at its end, two undos at once, and a journal folder the user cannot
// trust.
#include "commands/test_cmdnames_fixtures.h"

#include "batch/BatchFrame.h"
#include "commands/RenameCommands.h"
#include "commands/WriteTags.h"
#include "journal/Undo.h"
#include "journal/UndoJournal.h"
#include "platform/FaultInjection.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zr::test {
namespace {

using namespace cmdnames;
using journal::BatchState;
using journal::UndoJournal;

// Every file and folder below the library: bytes, modification time, mode.
using Tree = QMap<QString, QByteArray>;

Tree snapshotOf(const Library& lib)
{
    Tree out;
    for (const QString& rel : lib.tree()) {
        if (rel.endsWith(QLatin1Char('/'))) {
            out.insert(rel, {});
            continue;
        }
        struct stat st;
        ::stat(QFile::encodeName(lib.path(rel)).constData(), &st);
        out.insert(rel,
            readAll(lib.path(rel)) + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
                + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + '/' + QByteArray::number(st.st_mode, 8));
    }
    return out;
}

WriteTagsRequest artistWrite(const QString& artist)
{
    WriteTagsRequest r;
    r.part = TagPart::Id3v2;
    r.v2.fields = FieldSet::none();
    r.v2.fields.set(TagField::Artist, true);
    r.v2[TagField::Artist] = artist;
    return r;
}

struct History : Library {
    TempDir state;
    UndoJournal journal { state.path(), 512ll << 20 };
    explicit History(int files = 3)
    {
        for (int i = 0; i < files; ++i) {
            Tags t = tagged("Start", "Song", "Album");
            t.v2Padding = i % 2 ? 0 : 300; // in place and rewritten
            add(QStringLiteral("d%1/f%2.mp3").arg(i % 2).arg(i), t);
        }
        ws.setUndoJournal(&journal);
        loadAndSelect(ListKind::V2);
    }
    void write(const QString& artist)
    {
        ws.list(ListKind::V2).SelectAllItems();
        ASSERT_EQ(WriteTags(ws, artistWrite(artist)).failed, 0);
    }
    journal::UndoResult undo(int number = 0) { return journal::UndoBatch(journal, number, false, fe); }
    journal::UndoResult redo() { return journal::RedoBatch(journal, false, fe); }
    QStringList states()
    {
        QStringList out;
        for (const journal::BatchSummary& s : journal.list())
            out << s.operation + QLatin1Char(' ') + journal::stateText(s.state);
        return out;
    }
};

void expectClean(const journal::UndoResult& r, int restored)
{
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.restored, restored);
    EXPECT_EQ(r.skipped + r.failed, 0) << (r.files.isEmpty() ? std::string() : r.files[0].reason.toStdString());
}

TEST(History, UndoStepsBackAndRedoForwardByteForByte)
{
    History lib;
    const Tree s0 = snapshotOf(lib);
    lib.write(QStringLiteral("ONE"));
    const Tree s1 = snapshotOf(lib);
    lib.write(QStringLiteral("TWO"));
    const Tree s2 = snapshotOf(lib);
    lib.write(QStringLiteral("THREE"));
    const Tree s3 = snapshotOf(lib);

    expectClean(lib.undo(), 3);
    EXPECT_EQ(snapshotOf(lib), s2);
    expectClean(lib.undo(), 3);
    EXPECT_EQ(snapshotOf(lib), s1);
    // The undos are not batches of the list: three batches, two undone.
    EXPECT_EQ(lib.states(),
        (QStringList { QStringLiteral("Mass Tagged undone"), QStringLiteral("Mass Tagged undone"),
            QStringLiteral("Mass Tagged done") }));
    expectClean(lib.redo(), 3);
    EXPECT_EQ(snapshotOf(lib), s2);
    expectClean(lib.redo(), 3);
    EXPECT_EQ(snapshotOf(lib), s3);
    const journal::UndoResult none = lib.redo();
    EXPECT_FALSE(none.ran);
    EXPECT_EQ(none.error, QStringLiteral("there is nothing to redo"));

    // Undo after redo, and all the way back.
    expectClean(lib.undo(), 3);
    EXPECT_EQ(snapshotOf(lib), s2);
    expectClean(lib.undo(), 3);
    expectClean(lib.undo(), 3);
    EXPECT_EQ(snapshotOf(lib), s0);
    EXPECT_EQ(lib.undo().error, QStringLiteral("there is nothing to undo"));
    EXPECT_EQ(lib.undo(2).error, QStringLiteral("batch 2 (Mass Tagged) is undone already"));
    // A new batch on top, then back to where it started.
    expectClean(lib.redo(), 3);
    EXPECT_EQ(snapshotOf(lib), s1);
}

// Toggled many times, a batch keeps only the journals its next undo and
// redo need.
TEST(History, ToggledBatchesDoNotFillTheJournal)
{
    History lib(2);
    lib.write(QStringLiteral("ONE"));
    const Tree one = snapshotOf(lib);
    for (int i = 0; i < 12; ++i) {
        expectClean(lib.undo(), 2);
        expectClean(lib.redo(), 2);
    }
    EXPECT_EQ(snapshotOf(lib), one);
    EXPECT_LE(QDir(lib.state.path()).entryList({ QStringLiteral("*.journal") }, QDir::Files).size(), 3);
    EXPECT_EQ(lib.states(), QStringList { QStringLiteral("Mass Tagged done") });
}

// The undo is killed (in a child) before its k-th file; the next undo
// finishes it: every file comes back, the ones put back already count as
// restored, the folders the batch made are gone.
TEST(History, AKilledUndoIsFinishedByTheNextUndo)
{
    struct Case {
        const char* name;
        bool rename;
    } const cases[] = { { "tags", false }, { "moves into new folders", true } };
    for (const Case& c : cases) {
        for (const int killAt : { 1, 3, 6 }) {
            SCOPED_TRACE(std::string(c.name) + ", killed before file " + std::to_string(killAt));
            History lib(6);
            const Tree before = snapshotOf(lib);
            if (c.rename) {
                RenameRequest r;
                r.part = TagPart::Id3v2;
                r.useDirFormat = true;
                r.dirFormat = dirFormat(QStringLiteral("<Current Folder>/New/<Album>"));
                lib.ws.list(ListKind::V2).SelectAllItems();
                const BatchResult done = RenameFiles(lib.ws, r);
                ASSERT_EQ(done.failed, 0);
                ASSERT_NE(snapshotOf(lib), before);
            } else {
                lib.write(QStringLiteral("Changed"));
            }
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int seen = 0;
                faults::setBeforeCommitHook([&](const QString&) {
                    if (++seen == killAt)
                        ::_exit(0);
                });
                lib.undo();
                ::_exit(1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(lib.journal.list().value(0).state, BatchState::UndoInterrupted);

            const journal::UndoResult r = lib.undo();
            expectClean(r, 6);
            Tree after = snapshotOf(lib);
            for (const QString& name : after.keys())
                if (name.contains(QStringLiteral(".zr-")))
                    after.remove(name);
            EXPECT_EQ(after, before);
            EXPECT_EQ(lib.journal.list().value(0).state, BatchState::Undone);
            // And it redoes whole.
            expectClean(lib.redo(), 6);
        }
    }
}

// A crash while appending leaves a torn write-ahead log (its last frame cut
// short): the journal is read up to its last whole commit, and stays usable
// for the next undo and redo.
TEST(History, ATornJournalIsUndoneTwice)
{
    History lib;
    const Tree s0 = snapshotOf(lib);
    lib.write(QStringLiteral("ONE"));
    const Tree s1 = snapshotOf(lib);
    QFile f(lib.journal.databasePath() + QStringLiteral("-wal"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x37\x7f\x06\x82\0\x2d\xe2\x18torn", 12)); // a log's header cut short
    f.close();
    ASSERT_TRUE(lib.journal.list().value(0).problem.isEmpty());

    expectClean(lib.undo(), 3);
    EXPECT_EQ(snapshotOf(lib), s0);
    const QList<journal::BatchSummary> listed = lib.journal.list();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].problem.isEmpty()) << listed[0].problem.toStdString();
    expectClean(lib.redo(), 3);
    EXPECT_EQ(snapshotOf(lib), s1);
    expectClean(lib.undo(), 3);
    EXPECT_EQ(snapshotOf(lib), s0);
}

// While one undo runs, a second one changes nothing and says so; the first
// ends whole.
TEST(History, TwoUndosAtOnce)
{
    History lib;
    const Tree before = snapshotOf(lib);
    lib.write(QStringLiteral("ONE"));
    const Tree written = snapshotOf(lib);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool told = false;
        faults::setBeforeCommitHook([&](const QString&) {
            if (!told) {
                told = true;
                (void)::write(ready[1], "x", 1);
                ::sleep(3); // the other undo runs now
            }
        });
        const journal::UndoResult r = lib.undo();
        ::_exit(r.ran && r.restored == 3 ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const journal::UndoResult second = lib.undo();
    EXPECT_FALSE(second.ran);
    EXPECT_EQ(second.error, QStringLiteral("another undo or redo is running; nothing was changed"));
    EXPECT_EQ(second.restored, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(snapshotOf(lib), before);
    EXPECT_NE(before, written);
    ::close(ready[0]);
    ::close(ready[1]);
}

// Journal files and folders of another user, or writable by others, are
// not used, and a link in place of the folder is not followed.
TEST(History, AJournalTheUserCannotTrustIsNotUsed)
{
    struct Case {
        const char* name;
        bool rootOnly;
        std::function<void(const QString& folder, const QString& file)> spoil;
        QString why;
    } const cases[] = {
        { "folder writable by all", false,
            [](const QString& d, const QString&) { ::chmod(QFile::encodeName(d).constData(), 0777); },
            QStringLiteral("others may write it") },
        { "file writable by the group", false,
            [](const QString&, const QString& f) { ::chmod(QFile::encodeName(f).constData(), 0620); },
            QStringLiteral("others may write it") },
        { "folder of another user", true,
            [](const QString& d, const QString&) {
                ASSERT_EQ(::chown(QFile::encodeName(d).constData(), 65534, 65534), 0);
            },
            QStringLiteral("it belongs to another user") },
        { "file of another user", true,
            [](const QString&, const QString& f) {
                ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
            },
            QStringLiteral("it belongs to another user") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && ::geteuid() != 0) {
            std::cout << "skipped (needs root to give a file away): " << c.name << "\n";
            continue;
        }
        History lib;
        lib.write(QStringLiteral("ONE"));
        const Tree written = snapshotOf(lib);
        c.spoil(lib.state.path(), lib.journal.databasePath());
        const QList<journal::BatchSummary> listed = lib.journal.list();
        ASSERT_EQ(listed.size(), 1);
        EXPECT_TRUE(listed[0].problem.contains(c.why)) << listed[0].problem.toStdString();
        const journal::UndoResult r = lib.undo();
        EXPECT_FALSE(r.ran);
        EXPECT_EQ(snapshotOf(lib), written);
    }
}

TEST(History, ALinkInPlaceOfTheFolderIsNotFollowed)
{
    Library lib;
    lib.add(QStringLiteral("a.mp3"), tagged("Start", "Song", "Album"));
    TempDir elsewhere;
    TempDir state;
    const QString link = state.file(QStringLiteral("undo"));
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(link).constData()), 0);
    UndoJournal journal(link, 512ll << 20);
    lib.ws.setUndoJournal(&journal);
    lib.loadAndSelect(ListKind::V2);
    const QByteArray before = readAll(lib.path(QStringLiteral("a.mp3")));
    lib.fe.promptAnswer = false;
    const BatchResult r = WriteTags(lib.ws, artistWrite(QStringLiteral("X")));
    EXPECT_TRUE(r.declined);
    ASSERT_EQ(lib.fe.prompts.size(), 1);
    EXPECT_TRUE(lib.fe.prompts[0].contains(QStringLiteral("it is a symbolic link"))) << lib.fe.prompts[0].toStdString();
    EXPECT_EQ(readAll(lib.path(QStringLiteral("a.mp3"))), before);
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(journal::UndoBatch(journal, 0, false, lib.fe).ran);
    // Declined, every file says it was not changed.
    EXPECT_EQ(r.failed, r.total);
    EXPECT_TRUE(lib.status(QStringLiteral("a.mp3"), ListKind::V2).contains(QStringLiteral("not run without undo")))
        << lib.status(QStringLiteral("a.mp3"), ListKind::V2).toStdString();
}

// The journal's disk fills after the batch began (here: a limit on file
// sizes set at the first file's write): the batch says that undo is
// incomplete, on the status line and in a message.
TEST(History, AJournalThatStopsMidBatchIsAnnounced)
{
    History lib(40);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // (The journal's commits go to its write-ahead log.)
        const QString journalFile = lib.journal.databasePath() + QStringLiteral("-wal");
        // The hook runs on every thread that writes files: the first
        // caller sets the limit.
        std::atomic<bool> limited { false };
        faults::setBeforeCommitHook([&](const QString&) {
            if (limited.exchange(true))
                return;
            struct stat st;
            ::stat(QFile::encodeName(journalFile).constData(), &st);
            const rlimit limit { rlim_t(st.st_size), rlim_t(st.st_size) };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        lib.ws.list(ListKind::V2).SelectAllItems();
        const BatchResult done = WriteTags(lib.ws, artistWrite(QStringLiteral("Big")));
        const bool said
            = !lib.fe.statusLines.isEmpty() && lib.fe.statusLines.last().contains(QStringLiteral("undo incomplete"));
        bool warned = false;
        for (const auto& m : lib.fe.messages)
            warned = warned || m.text.contains(QStringLiteral("undo will be incomplete"));
        ::_exit(done.failed == 0 && said && warned ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
}

} // namespace
} // namespace zr::test
