// The undo journal: what a batch records before it changes files, and the
// undo that puts them back byte for byte.
#include "commands/test_cmdnames_fixtures.h"

#include "batch/BatchFrame.h"
#include "commands/CopyTags.h"
#include "commands/DeleteFiles.h"
#include "commands/RemoveTags.h"
#include "commands/RenameCommands.h"
#include "commands/WriteTags.h"
#include "journal/Undo.h"
#include "journal/UndoJournal.h"
#include "platform/FaultInjection.h"
#include "support/Mutagen.h"
#include "tags/TagFile.h"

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
using journal::UndoJournal;

// Every file below a folder: bytes, modification time and mode.
struct FileSnapshot {
    QByteArray bytes;
    std::int64_t mtimeNs = 0;
    unsigned mode = 0;
    bool operator==(const FileSnapshot&) const = default;
};
using TreeSnapshot = QMap<QString, FileSnapshot>;

TreeSnapshot snapshot(const Library& lib)
{
    TreeSnapshot out;
    for (const QString& rel : lib.tree()) {
        if (rel.endsWith(QLatin1Char('/'))) {
            out.insert(rel, {});
            continue;
        }
        struct stat st;
        const QString path = lib.path(rel);
        ::stat(nativePath(path).constData(), &st);
        out.insert(rel,
            { readAll(path), std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, unsigned(st.st_mode) });
    }
    return out;
}

void expectSameTree(const TreeSnapshot& expected, const TreeSnapshot& actual)
{
    EXPECT_EQ(expected.keys(), actual.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!actual.contains(it.key()))
            continue;
        const FileSnapshot& a = actual[it.key()];
        EXPECT_TRUE(it.value().bytes == a.bytes) << "bytes of " << it.key().toStdString();
        EXPECT_EQ(it.value().mtimeNs, a.mtimeNs) << "time of " << it.key().toStdString();
        EXPECT_EQ(it.value().mode, a.mode) << "mode of " << it.key().toStdString();
    }
}

// A library whose batches are journaled into a folder of the test's own.
struct Journaled : Library {
    TempDir state;
    UndoJournal journal { state.path(), 512ll << 20 };
    Journaled() { ws.setUndoJournal(&journal); }

    journal::UndoResult undo(int number = 1, bool dryRun = false)
    {
        return journal::UndoBatch(journal, number, dryRun, fe);
    }
};

// Files of every shape the commands meet: tags with and without room,
// bytes between the tag and the audio, appended tags, no tags at all.
void addVariedFiles(Library& lib, const QString& under = QString())
{
    lib.add(under + QStringLiteral("a.mp3"), tagged("Alpha", "One", "Album"));
    Tags tight = tagged("Beta", "Two", "Album");
    tight.v2Padding = 0;
    lib.add(under + QStringLiteral("b.mp3"), tight);
    Tags bare;
    bare.hasV1 = false;
    lib.add(under + QStringLiteral("c.mp3"), bare);
    Mp3Layout junk;
    junk.leading = id3v2EmptyTag(64);
    junk.junk = QByteArray(333, '\x55');
    junk.frames = 5;
    junk.appended = QByteArray("APETAGEX", 8) + QByteArray(24, '\0');
    junk.id3v1 = id3v1Titled("Junk");
    lib.dir.write(under + QStringLiteral("sub/d.mp3"), mp3File(junk));
    Mp3Layout v1only;
    v1only.frames = 3;
    v1only.id3v1 = id3v1Titled("Only v1");
    lib.dir.write(under + QStringLiteral("sub/e.mp3"), mp3File(v1only));
}

// Enough files of every kind for a batch to spread its work over threads.
void addManyVariedFiles(Library& lib)
{
    addVariedFiles(lib);
    for (int copy = 1; copy < 10; ++copy)
        addVariedFiles(lib, QStringLiteral("more%1/").arg(copy));
}

WriteTagsRequest longTitleWrite(TagPart part)
{
    WriteTagsRequest r;
    r.part = part;
    r.v1.fields = FieldSet::none();
    r.v1.fields.set(TagField::Title, true);
    r.v1[TagField::Title] = QStringLiteral("Written");
    r.v2.fields = FieldSet::none();
    r.v2.fields.set(TagField::Title, true);
    r.v2.fields.set(TagField::Comment, true);
    // Longer than any padding: every ID3v2 tag is rewritten into a new file.
    r.v2[TagField::Title] = QString(600, QLatin1Char('T'));
    r.v2[TagField::Comment] = QStringLiteral("Kommentar \u00e9\u4e2d");
    return r;
}

// A title that fits the tag's padding: the ID3v2 tags are written in place.
WriteTagsRequest shortTitleWrite()
{
    WriteTagsRequest r;
    r.part = TagPart::Id3v2;
    r.v2.fields = FieldSet::none();
    r.v2.fields.set(TagField::Title, true);
    r.v2[TagField::Title] = QStringLiteral("Short \u00e9");
    return r;
}

// Each batch command, then undo: every file is as it was, byte for byte,
// with its time and mode.
struct CommandCase {
    const char* name;
    ListKind list;
    std::function<BatchResult(Workspace&)> run;
};

// Every kind of batch that changes the bytes of files.
const CommandCase kBatchKinds[] = {
    { "write v1", ListKind::V1, [](Workspace& ws) { return WriteTags(ws, longTitleWrite(TagPart::Id3v1)); } },
    { "write v2 (rewrites)", ListKind::V2,
        [](Workspace& ws) { return WriteTags(ws, longTitleWrite(TagPart::Id3v2)); } },
    { "write v2 (in place)", ListKind::V2, [](Workspace& ws) { return WriteTags(ws, shortTitleWrite()); } },
    { "remove v1", ListKind::V1, [](Workspace& ws) { return RemoveTags(ws, TagPart::Id3v1, false); } },
    { "remove leading bytes", ListKind::V2, [](Workspace& ws) { return RemoveTags(ws, TagPart::Id3v2, false); } },
    { "remove non-id3", ListKind::V2, [](Workspace& ws) { return RemoveNonId3Tags(ws, ListKind::V2, false); } },
    { "copy v1 to v2", ListKind::V1, [](Workspace& ws) { return CopyTags(ws, ListKind::V1, 1, FieldSet(), false); } },
    { "synchronize", ListKind::V2, [](Workspace& ws) { return SynchronizeTags(ws, ListKind::V2, false); } },
};

TEST(Undo, EveryKindOfBatchIsUndoneByteForByte)
{
    for (const CommandCase& c : kBatchKinds) {
        SCOPED_TRACE(c.name);
        Journaled lib;
        addManyVariedFiles(lib);
        // Odd times and a read-only file: the undo puts them back too.
        ::chmod(nativePath(lib.path(QStringLiteral("a.mp3"))).constData(), 0444);
        const timespec old[2] = { { 1000000000, 123456789 }, { 1100000000, 987654321 } };
        ::utimensat(AT_FDCWD, nativePath(lib.path(QStringLiteral("b.mp3"))).constData(), old, 0);
        lib.loadAndSelect(c.list);
        const TreeSnapshot before = snapshot(lib);

        const BatchResult ran = c.run(lib.ws);
        ASSERT_TRUE(ran.ran);
        // (A file the command refuses, such as the damaged APE footer, stays
        // as it was; the undo must still bring back the others.)
        ASSERT_NE(snapshot(lib), before) << "the command changed nothing";

        const journal::UndoResult undone = lib.undo();
        ASSERT_TRUE(undone.ran) << undone.error.toStdString();
        EXPECT_EQ(undone.skipped, 0);
        EXPECT_EQ(undone.failed, 0);
        expectSameTree(before, snapshot(lib));
    }
}

// The batch reads every file for the journal before the first one changes,
// and the file's session is told what the journal read. A file another program
// writes in between (here even putting its modification time back) is not
// overwritten: the journal's image of it is no longer what a write would
// replace.
TEST(Undo, AFileChangedAfterTheJournalReadItIsNotOverwritten)
{
    Journaled lib;
    for (int i = 0; i < 3; ++i)
        lib.add(QStringLiteral("f%1.mp3").arg(i), tagged("Artist", "Song", "Album"));
    lib.loadAndSelect(ListKind::V2);
    const TreeSnapshot before = snapshot(lib);
    const QString victim = lib.path(QStringLiteral("f1.mp3"));
    QByteArray theirs;
    BatchFrame frame(lib.ws);
    const BatchResult r
        = frame.run(ListKind::V2, { QStringLiteral("Mass Tagged"), [&](BatchFile& f) {
                                       if (f.path == victim) {
                                           struct stat st;
                                           ASSERT_EQ(::stat(nativePath(victim).constData(), &st), 0);
                                           theirs = readAll(victim);
                                           theirs[30] = theirs[30] == 'x' ? 'y' : 'x'; // inside the title text
                                           writeAll(victim, theirs);
                                           const timespec times[2] = { st.st_atim, st.st_mtim };
                                           ::utimensat(AT_FDCWD, nativePath(victim).constData(), times, 0);
                                       }
                                       TagFile file(f.path, TagFile::Access::Write, &f.expected);
                                       file.v2().setTitle(QStringLiteral("Ours"));
                                       file.commit();
                                   } });
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(readAll(victim), theirs);
    const int row = lib.row(ListKind::V2, QStringLiteral("f1.mp3"));
    EXPECT_EQ(lib.list(ListKind::V2).fileAt(row).status.cause, int(FileCause::ChangedWhileWritten));
    // The others are written, and their undo is byte for byte.
    EXPECT_NE(readAll(lib.path(QStringLiteral("f0.mp3"))), before[QStringLiteral("f0.mp3")].bytes);
    lib.undo();
    EXPECT_EQ(readAll(lib.path(QStringLiteral("f0.mp3"))), before[QStringLiteral("f0.mp3")].bytes);
    EXPECT_EQ(readAll(lib.path(QStringLiteral("f2.mp3"))), before[QStringLiteral("f2.mp3")].bytes);
}

// A journaled mass write works from the journal's reading of each file (its
// open file, its bytes): what it writes reads the same in mutagen, and so
// does the file after the undo.
TEST(Undo, AJournaledWriteAndItsUndoReadTheSameInMutagen)
{
    if (mutagenPython().isEmpty())
        GTEST_SKIP() << "python3 with mutagen is not installed";
    Journaled lib;
    for (int i = 0; i < 3; ++i)
        lib.add(QStringLiteral("f%1.mp3").arg(i), tagged("Artist", "Song", "Album"));
    lib.loadAndSelect(ListKind::V2);
    const TreeSnapshot before = snapshot(lib);
    ASSERT_EQ(WriteTags(lib.ws, shortTitleWrite()).failed, 0);
    const QString script = QStringLiteral("import sys, mutagen.id3\n"
                                          "for p in sys.argv[1:]:\n"
                                          "    t = mutagen.id3.ID3(p)\n"
                                          "    print(t['TIT2'].text[0], t['TPE1'].text[0], t['TALB'].text[0])\n");
    const QStringList files = { lib.path(QStringLiteral("f0.mp3")), lib.path(QStringLiteral("f2.mp3")) };
    bool ok = false;
    QStringList out = runPython(script, files, &ok);
    ASSERT_TRUE(ok) << out.join('\n').toStdString();
    EXPECT_EQ(
        out, QStringList({ QStringLiteral("Short \u00e9 Artist Album"), QStringLiteral("Short \u00e9 Artist Album") }));
    ASSERT_TRUE(lib.undo().ran);
    expectSameTree(before, snapshot(lib));
    out = runPython(script, files, &ok);
    EXPECT_EQ(out, QStringList({ QStringLiteral("Song Artist Album"), QStringLiteral("Song Artist Album") }));
}

// Files are opened and closed one at a time: a batch far larger than the
// open-file limit is written and undone whole. (Run in a child: the limit
// is the process's.)
TEST(Undo, FilesPastTheOpenFileLimitAreWrittenAndUndone)
{
    Journaled lib;
    for (int i = 0; i < 1200; ++i)
        lib.add(QStringLiteral("d%1/f%2.mp3").arg(i / 100).arg(i), tagged("Artist", "Song", "Album"));
    const TreeSnapshot before = snapshot(lib);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit low { 200, 200 };
        ::setrlimit(RLIMIT_NOFILE, &low);
        lib.loadAndSelect(ListKind::V2);
        const BatchResult r = WriteTags(lib.ws, shortTitleWrite());
        ::_exit(r.succeeded == 1200 && r.failed == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const TreeSnapshot written = snapshot(lib);
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!it.key().endsWith(QLatin1Char('/'))) {
            EXPECT_NE(written[it.key()].bytes, it.value().bytes) << it.key().toStdString();
        }
    }
    const journal::UndoResult r = lib.undo();
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.restored, 1200);
    EXPECT_EQ(r.skipped + r.failed, 0);
    expectSameTree(before, snapshot(lib));
}

// The undo opens one file at a time, too: a batch larger than the limit is
// undone whole. (Run in a child: the limit is the process's.)
TEST(Undo, ABatchLargerThanTheOpenFileLimitIsUndoneWhole)
{
    Journaled lib;
    for (int i = 0; i < 1200; ++i)
        lib.add(QStringLiteral("d%1/f%2.mp3").arg(i / 100).arg(i), tagged("Artist", "Song", "Album"));
    lib.loadAndSelect(ListKind::V2);
    const TreeSnapshot before = snapshot(lib);
    ASSERT_EQ(WriteTags(lib.ws, shortTitleWrite()).failed, 0);
    ASSERT_NE(snapshot(lib), before);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit low { 600, 600 };
        ::setrlimit(RLIMIT_NOFILE, &low);
        const journal::UndoResult r = lib.undo();
        ::_exit(r.ran && r.restored == 1200 && r.skipped + r.failed == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    expectSameTree(before, snapshot(lib));
}

// The rename of one row in place and the write when the selection leaves a
// changed editor are batches of the journal like any other.
TEST(Undo, TheRowRenamedInPlaceAndTheEditorWriteAreUndone)
{
    Journaled lib;
    addVariedFiles(lib);
    lib.loadAndSelect(ListKind::V2);
    const TreeSnapshot before = snapshot(lib);

    ASSERT_TRUE(WriteRowFromEditor(
        lib.ws, ListKind::V2, lib.row(ListKind::V2, QStringLiteral("sub/d.mp3")), longTitleWrite(TagPart::Id3v2)));
    ASSERT_TRUE(RenameRowInPlace(
        lib.ws, ListKind::V2, lib.row(ListKind::V2, QStringLiteral("a.mp3")), QStringLiteral("moved.mp3")));
    ASSERT_NE(snapshot(lib), before);
    QList<journal::BatchSummary> list = lib.journal.list();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].operation, QStringLiteral("Renamed File"));
    EXPECT_EQ(list[1].operation, QStringLiteral("Edited Tags"));

    for (int i = 0; i < 2; ++i) {
        // The newest batch first, then the one before it.
        const journal::UndoResult r = lib.undo(0);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.restored, 1);
        EXPECT_EQ(r.skipped + r.failed, 0);
    }
    expectSameTree(before, snapshot(lib));
}

// The undo puts mode and both times back through the file it has open
// (after patching it in place) or by name (after a new file replaced it):
// to the nanosecond, the access time included, a read-only file read-only.
TEST(Undo, PutsBackAccessAndModificationTimeAndModeExactly)
{
    Journaled lib;
    lib.add(QStringLiteral("in-place.mp3"), tagged("Artist", "Song", "Album"));
    Tags tight = tagged("Artist", "Song", "Album");
    tight.v2Padding = 0;
    lib.add(QStringLiteral("rewritten.mp3"), tight);
    lib.add(QStringLiteral("read-only.mp3"), tagged("Artist", "Song", "Album"));
    lib.add(QStringLiteral("read-only-rewritten.mp3"), tight);
    // An access time after the modification and status-change times and
    // not long ago: reading the file (the load, the journal, the test)
    // leaves it as it is (relatime).
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct Times {
        timespec access, modified;
        unsigned mode;
        bool operator==(const Times&) const = default;
    };
    auto timesOf = [&](const QString& rel) {
        struct stat st;
        EXPECT_EQ(::stat(nativePath(lib.path(rel)).constData(), &st), 0);
        return Times { st.st_atim, st.st_mtim, unsigned(st.st_mode & 07777) };
    };
    QMap<QString, std::pair<Times, QByteArray>> before;
    int n = 0;
    for (const QString& rel : { QStringLiteral("in-place.mp3"), QStringLiteral("rewritten.mp3"),
             QStringLiteral("read-only.mp3"), QStringLiteral("read-only-rewritten.mp3") }) {
        const timespec times[2] = { { now.tv_sec + 1000 + n, 123456789 + n }, { 1100000000 + n, 987654321 - n } };
        ::utimensat(AT_FDCWD, nativePath(lib.path(rel)).constData(), times, 0);
        if (rel.startsWith(QStringLiteral("read-only")))
            ::chmod(nativePath(lib.path(rel)).constData(), 0444);
        const Times t = timesOf(rel);
        before.insert(rel, { t, readAll(lib.path(rel)) });
        ++n;
    }
    lib.loadAndSelect(ListKind::V2);
    ASSERT_EQ(WriteTags(lib.ws, shortTitleWrite()).failed, 0);
    for (auto it = before.begin(); it != before.end(); ++it)
        ASSERT_NE(readAll(lib.path(it.key())), it.value().second) << it.key().toStdString();

    const journal::UndoResult r = lib.undo();
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.restored, 4);
    for (auto it = before.begin(); it != before.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const Times t = timesOf(it.key());
        const Times& want = it.value().first;
        EXPECT_EQ(t.access.tv_sec, want.access.tv_sec);
        EXPECT_EQ(t.access.tv_nsec, want.access.tv_nsec);
        EXPECT_EQ(t.modified.tv_sec, want.modified.tv_sec);
        EXPECT_EQ(t.modified.tv_nsec, want.modified.tv_nsec);
        EXPECT_EQ(t.mode, want.mode);
        EXPECT_EQ(readAll(lib.path(it.key())), it.value().second);
    }
}

// The undo's own journal records what each file became from the bytes the
// undo read of it (kept from its check, or read again for the restore past
// what it keeps): undoing the undo brings the batch back, whether the files
// were rewritten (a longer tag) or patched in place.
TEST(Undo, ARedoBringsTheBatchBack)
{
    for (const bool many : { false, true }) {
        SCOPED_TRACE(many ? "1,200 files patched in place" : "varied files rewritten");
        Journaled lib;
        if (many) {
            // (With room in the tags, more than the undo keeps.)
            Tags roomy = tagged("Artist", "Song", "Album");
            roomy.v2Padding = 1024;
            for (int i = 0; i < 1200; ++i)
                lib.add(QStringLiteral("d%1/f%2.mp3").arg(i / 100).arg(i), roomy);
        } else {
            addVariedFiles(lib);
        }
        lib.loadAndSelect(ListKind::V2);
        ASSERT_EQ(WriteTags(lib.ws, many ? shortTitleWrite() : longTitleWrite(TagPart::Id3v2)).failed, 0);
        const TreeSnapshot written = snapshot(lib);
        ASSERT_TRUE(lib.undo().ran);
        const QList<journal::BatchSummary> list = lib.journal.list();
        ASSERT_EQ(list.size(), 1);
        EXPECT_TRUE(list[0].undone);
        // The batch is undone: undoing it again is refused; a redo brings
        // it back.
        EXPECT_FALSE(lib.undo(1).ran);
        const journal::UndoResult redo = journal::RedoBatch(lib.journal, false, lib.fe);
        ASSERT_TRUE(redo.ran) << redo.error.toStdString();
        EXPECT_EQ(redo.failed + redo.skipped, 0);
        expectSameTree(written, snapshot(lib));
    }
}

TEST(Undo, LeavesAFileChangedAfterTheBatchAloneAndSaysWhy)
{
    Journaled lib;
    addManyVariedFiles(lib);
    lib.loadAndSelect(ListKind::V1);
    const TreeSnapshot before = snapshot(lib);
    ASSERT_EQ(WriteTags(lib.ws, longTitleWrite(TagPart::Id3v1)).failed, 0);

    // Someone else writes a.mp3 (same size, new bytes) and touches e.mp3.
    const QString a = lib.path(QStringLiteral("a.mp3"));
    QByteArray bytes = readAll(a);
    bytes[bytes.size() - 100] = 'X';
    writeAll(a, bytes);
    const QString e = lib.path(QStringLiteral("sub/e.mp3"));
    const TreeSnapshot mid = snapshot(lib);
    const timespec later[2] = { { 0, UTIME_OMIT }, { 2000000000, 5 } };
    ::utimensat(AT_FDCWD, nativePath(e).constData(), later, 0);

    const journal::UndoResult r = lib.undo();
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(r.restored, 10 * 5 - 2);
    QMap<QString, QString> reasons;
    for (const journal::UndoFile& f : r.files)
        if (f.outcome == journal::UndoFile::Outcome::Skipped)
            reasons.insert(f.path, f.reason);
    EXPECT_TRUE(reasons.value(a).contains(QStringLiteral("changed after the batch"))) << reasons.value(a).toStdString();
    EXPECT_TRUE(reasons.value(e).contains(QStringLiteral("modification time"))) << reasons.value(e).toStdString();
    EXPECT_EQ(readAll(a), mid[QStringLiteral("a.mp3")].bytes);
    EXPECT_EQ(readAll(lib.path(QStringLiteral("b.mp3"))), before[QStringLiteral("b.mp3")].bytes);
    EXPECT_EQ(readAll(lib.path(QStringLiteral("sub/d.mp3"))), before[QStringLiteral("sub/d.mp3")].bytes);
}

// Another program writes a file after the batch and puts its modification
// time back: only the status-change time tells, and the digest of its tags
// then shows the change, so it is left alone, its access time too (reading
// it to tell is no use of it). A file whose status changed but whose bytes
// did not (its times set to what they were) is restored.
TEST(Undo, ADigestTellsAFileWrittenWithItsTimePutBack)
{
    Journaled lib;
    for (const char* name : { "written.mp3", "touched.mp3", "kept.mp3" })
        lib.add(QString::fromLatin1(name), tagged("Artist", "Song", "Album"));
    lib.loadAndSelect(ListKind::V2);
    const TreeSnapshot before = snapshot(lib);
    ASSERT_EQ(WriteTags(lib.ws, shortTitleWrite()).failed, 0);

    auto sameTimesAfter = [&](const QString& rel, const std::function<void(const QString&)>& change) {
        const QString path = lib.path(rel);
        struct stat st;
        ASSERT_EQ(::stat(nativePath(path).constData(), &st), 0);
        change(path);
        const timespec times[2] = { st.st_atim, st.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, nativePath(path).constData(), times, 0), 0);
    };
    QByteArray theirs;
    sameTimesAfter(QStringLiteral("written.mp3"), [&](const QString& path) {
        theirs = readAll(path);
        const qsizetype at = theirs.indexOf("Short");
        ASSERT_GE(at, 0);
        theirs[at] = 'Z'; // same size, other tag bytes
        writeAll(path, theirs);
    });
    sameTimesAfter(QStringLiteral("touched.mp3"), [](const QString&) {});
    auto accessed = [&](const char* rel) {
        struct stat st { };
        EXPECT_EQ(::stat(nativePath(lib.path(QString::fromLatin1(rel))).constData(), &st), 0);
        return st.st_atim;
    };
    const timespec theirsAccessed = accessed("written.mp3");

    const journal::UndoResult r = lib.undo();
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.restored, 2);
    ASSERT_EQ(r.skipped, 1);
    for (const journal::UndoFile& f : r.files) {
        if (f.outcome == journal::UndoFile::Outcome::Skipped) {
            EXPECT_EQ(f.path, lib.path(QStringLiteral("written.mp3")));
            EXPECT_EQ(f.reason, QStringLiteral("the file was changed after the batch (its tags differ)"));
        }
    }
    EXPECT_EQ(accessed("written.mp3").tv_sec, theirsAccessed.tv_sec);
    EXPECT_EQ(accessed("written.mp3").tv_nsec, theirsAccessed.tv_nsec);
    EXPECT_EQ(readAll(lib.path(QStringLiteral("written.mp3"))), theirs);
    EXPECT_EQ(readAll(lib.path(QStringLiteral("touched.mp3"))), before[QStringLiteral("touched.mp3")].bytes);
    EXPECT_EQ(readAll(lib.path(QStringLiteral("kept.mp3"))), before[QStringLiteral("kept.mp3")].bytes);
}

TEST(Undo, RenameIntoNewFoldersGoesBackAndRemovesTheFolders)
{
    Journaled lib;
    lib.add(QStringLiteral("in/x.mp3"), tagged("Artist", "Song", "Disc"));
    lib.add(QStringLiteral("in/y.mp3"), tagged("Artist", "Other", "Disc"));
    lib.add(QStringLiteral("in/z.mp3"), tagged("Known", "Third", "Kept"));
    QDir().mkpath(lib.path(QStringLiteral("in/Known")));
    lib.loadAndSelect(ListKind::V1);
    const TreeSnapshot before = snapshot(lib);

    RenameRequest request;
    request.useFileFormat = true;
    request.fileFormat = fileFormat(QStringLiteral("<Title>"));
    request.useDirFormat = true;
    request.dirFormat = dirFormat(QStringLiteral("<Current Folder>/<Artist>/<Album>"));
    const RenameResult ran = RenameFiles(lib.ws, request);
    ASSERT_EQ(ran.failed, 0);
    EXPECT_TRUE(QFile::exists(lib.path(QStringLiteral("in/Artist/Disc/Song.mp3"))));
    EXPECT_TRUE(QFile::exists(lib.path(QStringLiteral("in/Known/Kept/Third.mp3"))));

    const journal::UndoResult r = lib.undo();
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.restored, 3);
    // in/Known was there before: it stays; the folders the batch made go.
    expectSameTree(before, snapshot(lib));
}

TEST(Undo, RenameBackNeverReplacesAFile)
{
    Journaled lib;
    lib.add(QStringLiteral("x.mp3"), tagged("Artist", "Song"));
    lib.loadAndSelect(ListKind::V1);
    RenameRequest request;
    request.useFileFormat = true;
    request.fileFormat = fileFormat(QStringLiteral("<Title>"));
    ASSERT_EQ(RenameFiles(lib.ws, request).failed, 0);
    writeAll(lib.path(QStringLiteral("x.mp3")), "newcomer");
    const journal::UndoResult r = lib.undo();
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(readAll(lib.path(QStringLiteral("x.mp3"))), QByteArray("newcomer"));
    EXPECT_TRUE(QFile::exists(lib.path(QStringLiteral("Song.mp3"))));
}

// Files moved to the trash come back to their places; the trash forgets them.
TEST(Undo, DeletedFilesComeBackFromTheTrash)
{
    TempDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.file(QStringLiteral("data"))));
    {
        Journaled lib;
        addVariedFiles(lib);
        lib.loadAndSelect(ListKind::V1);
        const TreeSnapshot before = snapshot(lib);
        const DeleteResult deleted = DeleteFiles(lib.ws, ListKind::V1);
        ASSERT_EQ(deleted.trashed, 5);
        EXPECT_FALSE(QFile::exists(lib.path(QStringLiteral("a.mp3"))));
        const journal::UndoResult r = lib.undo();
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.restored, 5);
        expectSameTree(before, snapshot(lib));
        EXPECT_TRUE(QDir(home.file(QStringLiteral("data/Trash/files"))).isEmpty());
        EXPECT_TRUE(QDir(home.file(QStringLiteral("data/Trash/info"))).isEmpty());
    }
    qputenv("HOME", oldHome);
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

TEST(Undo, DryRunChangesNothing)
{
    Journaled lib;
    addVariedFiles(lib);
    lib.loadAndSelect(ListKind::V1);
    ASSERT_EQ(WriteTags(lib.ws, longTitleWrite(TagPart::Id3v1)).failed, 0);
    const TreeSnapshot written = snapshot(lib);
    const journal::UndoResult r = lib.undo(1, true);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.files.size(), 5);
    for (const journal::UndoFile& f : r.files)
        EXPECT_EQ(f.outcome, journal::UndoFile::Outcome::WouldRestore);
    expectSameTree(written, snapshot(lib));
    EXPECT_EQ(lib.journal.list().size(), 1);
}

// The program dies in the middle of a batch: files written, their ends never
// recorded (when several threads write, also files in hand), the rest never
// reached. The journal alone brings every file back.
TEST(Undo, ABatchKilledInTheMiddleIsUndoneFromItsJournal)
{
    struct Case {
        const char* name;
        int files;
        bool fileLocal; // written side by side on several threads
    } const cases[] = {
        { "one file after another", 6, false },
        { "side by side", 80, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journaled lib;
        for (int i = 0; i < c.files; ++i) {
            Tags t = tagged("Artist", "Song", "Album");
            t.v2Padding = i % 2 ? 0 : 200;
            lib.add(QStringLiteral("f%1.mp3").arg(i), t);
        }
        lib.loadAndSelect(ListKind::V2);
        const TreeSnapshot before = snapshot(lib);
        const int killedAfter = c.files / 2;

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::atomic<int> done { 0 };
            BatchCommand command { QStringLiteral("Mass Tagged"), [&](BatchFile& f) {
                                      TagFile file(f.path, TagFile::Access::Write);
                                      file.v2().setTitle(QString(300, QLatin1Char(0x4e)));
                                      file.ensureV1();
                                      file.v1().setTitle(QStringLiteral("Killed"));
                                      file.commit();
                                      // Changed, its end never recorded. SIGKILL rather than
                                      // _exit: as with kill -9, nothing runs at exit (a thread
                                      // sanitizer would report the helpers it leaves behind).
                                      if (++done == killedAfter)
                                          ::raise(SIGKILL);
                                  } };
            command.fileLocal = c.fileLocal;
            BatchFrame frame(lib.ws);
            frame.run(ListKind::V2, command);
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_NE(snapshot(lib), before);

        const QList<journal::BatchSummary> list = lib.journal.list();
        ASSERT_EQ(list.size(), 1);
        EXPECT_FALSE(list[0].finished);
        const journal::UndoResult r = lib.undo();
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        if (c.fileLocal) {
            EXPECT_GE(r.restored, killedAfter); // others may have been in hand
        } else {
            EXPECT_EQ(r.restored, killedAfter);
        }
        EXPECT_EQ(r.skipped + r.failed, 0);
        // A replacement being written on another thread when the process
        // died stays behind as a temporary file, as after any crash (the
        // next write in the folder sweeps it away); the file it was for is
        // whole.
        TreeSnapshot after = snapshot(lib);
        for (const QString& name : after.keys()) {
            if (name.startsWith(QLatin1Char('.')) && name.contains(QStringLiteral(".zr-"))
                && name.endsWith(QStringLiteral(".tmp")))
                after.remove(name);
        }
        expectSameTree(before, after);
    }
}

TEST(Undo, OnAFullDiskRestoresWhatItCanAndNamesTheRest)
{
    Journaled lib;
    addVariedFiles(lib);
    lib.loadAndSelect(ListKind::V2);
    ASSERT_EQ(WriteTags(lib.ws, longTitleWrite(TagPart::Id3v2)).failed, 0);
    // The second file written by the undo meets a full disk.
    faults::arm(faults::Op::Write, 2);
    const journal::UndoResult r = lib.undo();
    faults::disarm();
    ASSERT_TRUE(r.ran);
    EXPECT_GE(r.failed, 1);
    EXPECT_EQ(r.restored + r.failed, 5);
    for (const journal::UndoFile& f : r.files) {
        if (f.outcome == journal::UndoFile::Outcome::Failed) {
            EXPECT_TRUE(f.reason.contains(QStringLiteral("No space left"))) << f.reason.toStdString();
        }
    }
    // A second undo of the batch finishes the job: the restored files are
    // not touched again.
    const journal::UndoResult again = lib.undo(1);
    EXPECT_EQ(again.restored, r.failed) << again.error.toStdString();
}

// A file another program writes after the load (even putting its
// modification time back) is written as it is then, never from what the
// load read; the journal's image is of the file the batch changed, so the
// undo puts back the other program's version.
TEST(Undo, AFileChangedAfterTheLoadIsWrittenAsItIsNow)
{
    Journaled lib;
    for (int i = 0; i < 3; ++i)
        lib.add(QStringLiteral("f%1.mp3").arg(i), tagged("Artist", "Song", "Album"));
    lib.loadAndSelect(ListKind::V2);
    const QString victim = lib.path(QStringLiteral("f1.mp3"));
    struct stat st;
    ASSERT_EQ(::stat(nativePath(victim).constData(), &st), 0);
    QByteArray theirs = readAll(victim);
    const qsizetype artist = theirs.indexOf("Artist"); // in the ID3v2 tag
    ASSERT_GT(artist, 0);
    theirs[artist] = 'B';
    writeAll(victim, theirs);
    const timespec times[2] = { st.st_atim, st.st_mtim };
    ::utimensat(AT_FDCWD, nativePath(victim).constData(), times, 0);

    const BatchResult r = WriteTags(lib.ws, shortTitleWrite());
    EXPECT_EQ(r.succeeded, 3);
    EXPECT_EQ(r.failed, 0);
    structID3v2x now;
    TagFile(victim, TagFile::Access::Read).readV2Row(now);
    EXPECT_EQ(now.title.toQString(), QStringLiteral("Short \u00e9"));
    EXPECT_EQ(now.artist.toQString(), QStringLiteral("Brtist"));
    const journal::UndoResult undone = lib.undo();
    ASSERT_TRUE(undone.ran) << undone.error.toStdString();
    EXPECT_EQ(readAll(victim), theirs);
}

} // namespace
} // namespace zr::test
