// The journal's files: pruning by count and size, the question before a
// batch too large for it, damaged and foreign journal files, the lock.
#include "commands/test_cmdnames_fixtures.h"

#include "batch/BatchFrame.h"
#include "commands/RemoveTags.h"
#include "commands/WriteTags.h"
#include "tags/TagFile.h"
#include "journal/Undo.h"
#include "journal/UndoJournal.h"
#include "journal/JournalRecord.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

namespace zr::test {
namespace {

using namespace cmdnames;
using journal::UndoJournal;

WriteTagsRequest titleWrite(const QString& title)
{
    WriteTagsRequest r;
    r.v1.fields = FieldSet::none();
    r.v1.fields.set(TagField::Title, true);
    r.v1[TagField::Title] = title;
    return r;
}

QStringList query(const UndoJournal& journal, const char* sql);

struct Small : Library {
    TempDir state;
    UndoJournal journal { state.path(), 512ll << 20 };
    // `bulk` (characters of a user text frame in each tag, 0: none) makes
    // the journal's images as large as wanted (a text frame is kept as it
    // is: a text write may change it); `padding` (bytes after the ID3v2
    // frames, -1: the usual) does not (the journal leaves it out).
    Small(int files = 3, int bulk = 0, int padding = -1)
    {
        Tags tags = tagged("A", "T", "B");
        if (bulk > 0)
            tags.v2 << FrameLayout { "TXXX", txxxBody(QStringLiteral("zr-test"), QString(bulk, QLatin1Char('b'))) };
        if (padding >= 0)
            tags.v2Padding = padding;
        for (int i = 0; i < files; ++i)
            add(QStringLiteral("%1.mp3").arg(i), tags);
        ws.setUndoJournal(&journal);
        loadAndSelect(ListKind::V1);
    }
    // The batches in the journal's database, sealed or not, oldest first.
    QStringList batchIds() const { return query(journal, "SELECT id FROM batch ORDER BY id"); }
};

// Runs `sql` on the journal's database (as another program could); the
// first column of each row.
QStringList query(const UndoJournal& journal, const char* sql)
{
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(journal.databasePath()).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

TEST(Journal, KeepsTheLastTenBatches)
{
    Small lib;
    for (int i = 0; i < 13; ++i)
        ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("Take %1").arg(i))).failed, 0);
    const QStringList ids = lib.batchIds();
    ASSERT_EQ(ids.size(), UndoJournal::kKeptBatches);
    EXPECT_EQ(ids.first(), QStringLiteral("4"));
    EXPECT_EQ(ids.last(), QStringLiteral("13"));
    const QList<journal::BatchSummary> list = lib.journal.list();
    EXPECT_EQ(list.first().number, 1);
    EXPECT_EQ(list.first().files, 3);
}

// Pruning drops a batch that never started; an undone batch and its undo
// (which a redo needs) stay.
TEST(Journal, PruningKeepsUndoneBatchesAndDropsOnesThatNeverStarted)
{
    Small lib;
    ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("One"))).failed, 0);
    ASSERT_TRUE(journal::UndoBatch(lib.journal, 1, false, lib.fe).ran);
    // A batch whose program ended while it read the files.
    query(lib.journal, "INSERT INTO batch (kind, operation, started) VALUES (0, 'Mass Tagged', 0)");
    ASSERT_EQ(lib.batchIds().size(), 3);
    ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("Two"))).failed, 0);
    EXPECT_EQ(lib.batchIds(), (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4") }));
    // The undo is part of its batch's line.
    const QList<journal::BatchSummary> list = lib.journal.list();
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[1].undone);
    EXPECT_TRUE(list[1].finished);
}

TEST(Journal, StaysUnderItsSizeDroppingTheOldestFirst)
{
    Small lib;
    ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("One"))).failed, 0);
    const std::int64_t one = lib.journal.list().value(0).bytes;
    ASSERT_GT(one, 0);
    lib.journal.setLimitBytes(one * 5 / 2); // room for two batches
    for (const char* t : { "Two", "Three", "Four" })
        ASSERT_EQ(WriteTags(lib.ws, titleWrite(QString::fromLatin1(t))).failed, 0);
    EXPECT_EQ(lib.batchIds(), (QStringList { QStringLiteral("3"), QStringLiteral("4") }));
}

TEST(Journal, ABatchTooLargeAsksBeforeItRunsWithoutUndo)
{
    Small lib;
    lib.journal.setLimitBytes(300);
    const QByteArray before = readAll(lib.path(QStringLiteral("0.mp3")));
    lib.fe.promptAnswer = false;
    const BatchResult declined = WriteTags(lib.ws, titleWrite(QStringLiteral("No")));
    EXPECT_TRUE(declined.declined);
    EXPECT_EQ(declined.succeeded, 0);
    ASSERT_EQ(lib.fe.prompts.size(), 1);
    EXPECT_TRUE(lib.fe.prompts[0].contains(QStringLiteral("Run it without undo?")));
    EXPECT_EQ(readAll(lib.path(QStringLiteral("0.mp3"))), before);
    EXPECT_TRUE(lib.journal.list().isEmpty());

    lib.fe.promptAnswer = true;
    const BatchResult ran = WriteTags(lib.ws, titleWrite(QStringLiteral("Yes")));
    EXPECT_EQ(ran.succeeded, 3);
    EXPECT_NE(readAll(lib.path(QStringLiteral("0.mp3"))), before);
    EXPECT_TRUE(lib.journal.list().isEmpty());
}

// The journal's file cannot take the images (here: a limit on file sizes,
// as a full disk would): the batch asks before it runs without undo, and
// declined, changes nothing and leaves no journal behind. (In a child: the
// limit is the process's.)
TEST(Journal, AJournalThatCannotTakeTheImagesAsksBeforeItRunsWithoutUndo)
{
    Small lib(40, 40000);
    QMap<QString, QByteArray> before;
    for (int i = 0; i < 40; ++i)
        before.insert(QString::number(i), readAll(lib.path(QStringLiteral("%1.mp3").arg(i))));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 300 << 10, 300 << 10 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        lib.fe.promptAnswer = false;
        const BatchResult r = WriteTags(lib.ws, titleWrite(QStringLiteral("No")));
        const bool asked
            = lib.fe.prompts.size() == 1 && lib.fe.prompts[0].contains(QStringLiteral("Run the batch without undo?"));
        ::_exit(r.declined && r.succeeded == 0 && asked ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(readAll(lib.path(QStringLiteral("%1.mp3").arg(i))), before[QString::number(i)]) << i;
    EXPECT_TRUE(lib.journal.list().isEmpty());
}

// A damaged journal is named and never used: a record whose checksum
// fails, one whose checksum is right but whose numbers describe bytes it
// does not hold, entries out of order, a database of another version or
// not a database at all. Nothing is written to the files then.
TEST(Journal, DamagedOrForeignJournalsAreReportedAndIgnored)
{
    // A record of a file larger than the bytes it says it keeps.
    journal::FileImage lying;
    lying.path = QStringLiteral("/x.mp3");
    lying.present = true;
    lying.size = 10;
    lying.headLength = 1 << 30;
    const QByteArray lyingRecord = journal::encodeImage(lying);
    struct Case {
        const char* name;
        std::function<void(Small&)> spoil;
        bool listedAsDamaged; // images are checked when a batch is undone
    };
    const Case cases[] = {
        { "a flipped byte in an image",
            [](Small& lib) {
                query(lib.journal,
                    "UPDATE entry SET image = substr(image, 1, 20) || x'ff' || substr(image, 22) WHERE idx = 1");
            },
            false },
        { "an image's sizes past its record (its checksum right)",
            [&](Small& lib) {
                const QByteArray sql = "UPDATE entry SET image = x'" + lyingRecord.toHex() + "' WHERE idx = 0";
                query(lib.journal, sql.constData());
            },
            false },
        { "an entry missing", [](Small& lib) { query(lib.journal, "DELETE FROM entry WHERE idx = 1"); }, false },
        { "an entry in a state no version writes", [](Small& lib) { query(lib.journal, "UPDATE entry SET state = 9"); },
            false },
        { "another version", [](Small& lib) { query(lib.journal, "PRAGMA user_version = 9"); }, true },
        { "not a database", [](Small& lib) { writeAll(lib.journal.databasePath(), "not a journal at all"); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Small lib;
        ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("X"))).failed, 0);
        c.spoil(lib);
        const QList<journal::BatchSummary> list = lib.journal.list();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(!list[0].problem.isEmpty(), c.listedAsDamaged) << list[0].problem.toStdString();
        const journal::UndoResult r = journal::UndoBatch(lib.journal, 1, false, lib.fe);
        EXPECT_FALSE(r.ran);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(readAll(lib.path(QStringLiteral("0.mp3"))).right(128).mid(3, 1), QByteArray("X"));
    }
}

// A batch is loaded by the number the list gives it: a batch that never
// started does not count, a damaged one does (and says why it cannot be
// loaded).
TEST(Journal, LoadsTheBatchTheListNumbers)
{
    Small lib;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("T%1").arg(i))).failed, 0);
    // The second batch damaged; newest, a batch whose program died while it
    // read the files.
    query(lib.journal, "UPDATE entry SET image = x'00' WHERE batch = 2 AND idx = 2");
    query(lib.journal, "INSERT INTO batch (kind, operation, started) VALUES (0, 'Mass Tagged', 0)");

    const QList<journal::BatchSummary> list = lib.journal.list();
    ASSERT_EQ(list.size(), 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        journal::Batch batch;
        QString error;
        const bool loaded = lib.journal.load(n, batch, error);
        EXPECT_EQ(loaded, n != 2);
        if (loaded) {
            EXPECT_EQ(batch.file, list[n - 1].file);
            EXPECT_EQ(batch.entries.size(), 3);
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
        }
    }
    journal::Batch batch;
    QString error;
    EXPECT_FALSE(lib.journal.load(4, batch, error));
    EXPECT_EQ(error, QStringLiteral("there is no batch 4"));
}

TEST(Journal, NothingToUndoIsSaid)
{
    TempDir state;
    UndoJournal journal(state.path(), 1 << 20);
    RecordingFrontEnd fe;
    const journal::UndoResult r = journal::UndoBatch(journal, 1, false, fe);
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(r.error, QStringLiteral("there is nothing to undo"));
}

// Two programs appending batches at once: every batch gets its own file and
// both journals read back whole.
TEST(Journal, TwoWritersNeverShareAFile)
{
    Small lib;
    UndoJournal second(lib.state.path(), 512ll << 20);
    QString error;
    auto w1 = lib.journal.begin(QStringLiteral("one"), error);
    auto w2 = second.begin(QStringLiteral("two"), error);
    ASSERT_TRUE(w1 && w2);
    EXPECT_NE(w1->file(), w2->file());
    // A batch being written is not offered for undo.
    w1->seal();
    w2->seal();
    EXPECT_TRUE(lib.journal.list().isEmpty());
    w1->finish();
    w2->finish();
    EXPECT_EQ(lib.journal.list().size(), 2);
}

// The zero bytes that pad a tag are not copied into the journal, yet the
// undo puts them back byte for byte: after a tag of frames, after a tag of
// padding only, and before bytes that lie between the tag and the audio.
TEST(Journal, ATagsPaddingIsLeftOutOfTheJournalAndComesBackWhole)
{
    struct Case {
        const char* name;
        QList<FrameLayout> frames;
        QByteArray between; // bytes between the tag and the first audio frame
    };
    const Case cases[] = {
        { "frames", tagged("A", "T", "B").v2, {} },
        { "padding only", {}, {} },
        { "frames, then bytes before the audio", tagged("A", "T", "B").v2, QByteArray(300, char(0x5a)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Small lib(0);
        Id3v2Layout tag;
        tag.frames = c.frames;
        tag.padding = 40000;
        Mp3Layout spec;
        spec.frames = 4;
        spec.leading = id3v2Tag(tag) + c.between;
        Id3v1Layout v1;
        v1.title = "T";
        spec.id3v1 = id3v1Block(v1);
        const QString file = lib.add(QStringLiteral("padded.mp3"), {});
        writeAll(file, mp3File(spec));
        const QByteArray before = readAll(file);
        lib.loadAndSelect(ListKind::V2);
        WriteTagsRequest r;
        r.part = TagPart::Id3v2;
        r.v2.fields = FieldSet::none();
        r.v2.fields.set(TagField::Title, true);
        r.v2[TagField::Title] = QStringLiteral("New title");
        ASSERT_EQ(WriteTags(lib.ws, r).succeeded, 1);
        ASSERT_NE(readAll(file), before);
        EXPECT_LT(lib.journal.list().value(0).bytes, 4096);
        const journal::UndoResult undone = journal::UndoBatch(lib.journal, 1, false, lib.fe);
        ASSERT_TRUE(undone.ran) << undone.error.toStdString();
        EXPECT_EQ(undone.restored, 1);
        EXPECT_EQ(readAll(file), before);
    }
}

// A library with covers: a text edit journals what it may change and keeps
// each cover by its digest (a few hundred bytes a file, not 2 MB); its undo
// and redo are byte for byte, in 2.3 and 2.4 tags, cover before or after
// the texts. Remove All Pictures keeps the pictures it removes.
TEST(Journal, CoversAreKeptByTheirDigest)
{
    const QByteArray cover = QByteArray("\0image/jpeg\0\x03\0", 14) + QByteArray(2 << 20, char(0xd8));
    const QByteArray object = QByteArray("\0application/x-test\0obj\0\0", 25) + QByteArray(5000, 'o');
    for (const int version : { 3, 4 }) {
        for (const bool coverFirst : { true, false }) {
            SCOPED_TRACE("version " + std::to_string(version) + (coverFirst ? ", cover first" : ", texts first"));
            Small lib(0);
            for (int i = 0; i < 3; ++i) {
                Tags t = tagged("Start", "Song", "Album");
                t.v2Version = version;
                if (coverFirst)
                    t.v2.prepend(FrameLayout { "APIC", cover });
                else
                    t.v2 << FrameLayout { "APIC", cover };
                t.v2 << FrameLayout { "GEOB", object };
                lib.add(QStringLiteral("%1.mp3").arg(i), t);
            }
            lib.loadAndSelect(ListKind::V2);
            auto bytes = [&] {
                QStringList out;
                for (int i = 0; i < 3; ++i)
                    out << QString::fromLatin1(readAll(lib.path(QStringLiteral("%1.mp3").arg(i))).toHex());
                return out;
            };
            const QStringList before = bytes();
            WriteTagsRequest r;
            r.part = TagPart::Id3v2;
            r.v2.fields = FieldSet::none();
            r.v2.fields.set(TagField::Artist, true);
            r.v2[TagField::Artist] = QStringLiteral("A much longer artist than before, so that some tags grow");
            ASSERT_EQ(WriteTags(lib.ws, r).succeeded, 3);
            const QStringList written = bytes();
            ASSERT_NE(written, before);
            EXPECT_LT(lib.journal.list().value(0).bytes, 3 * 1024);

            auto undo = [&] { return journal::UndoBatch(lib.journal, 0, false, lib.fe); };
            journal::UndoResult u = undo();
            ASSERT_TRUE(u.ran) << u.error.toStdString();
            EXPECT_EQ(u.restored, 3) << (u.files.isEmpty() ? std::string() : u.files[0].reason.toStdString());
            EXPECT_EQ(bytes(), before);
            const journal::UndoResult redone = journal::RedoBatch(lib.journal, false, lib.fe);
            EXPECT_EQ(redone.restored, 3) << redone.error.toStdString();
            EXPECT_EQ(bytes(), written);
            u = undo();
            EXPECT_EQ(u.restored, 3) << u.error.toStdString();
            EXPECT_EQ(bytes(), before);

            lib.loadAndSelect(ListKind::V2);
            ASSERT_EQ(RemoveTags(lib.ws, TagPart::Picture, false).succeeded, 3);
            ASSERT_NE(bytes(), before);
            EXPECT_GT(lib.journal.list().value(0).bytes, 3 * cover.size());
            u = undo();
            EXPECT_EQ(u.restored, 3) << u.error.toStdString();
            EXPECT_EQ(bytes(), before);
        }
    }
}

// A command that says it leaves pictures alone but changes one anyway is
// refused for that file, which stays as it was: the journal could not have
// put the picture back.
TEST(Journal, AWriteThatWouldLoseAFrameKeptByItsDigestIsRefused)
{
    Small lib(0);
    Tags t = tagged("Start", "Song", "Album");
    t.v2 << FrameLayout { "APIC", QByteArray("\0image/png\0\x03\0", 13) + QByteArray(4000, 'p') };
    const QString path = lib.add(QStringLiteral("a.mp3"), t);
    lib.loadAndSelect(ListKind::V2);
    const QByteArray before = readAll(path);
    BatchFrame frame(lib.ws);
    BatchCommand command { QStringLiteral("Mass Tagged"), [](BatchFile& f) {
                              TagFile file(f.path, TagFile::Access::Write, &f.expected);
                              file.v2().addPicture(
                                  QByteArray("\x89PNG\r\n\x1a\nother", 13), QStringLiteral("image/png"), 3, QString());
                              file.commit();
                          } };
    command.keepsOtherFrames = true;
    const BatchResult r = frame.run(ListKind::V2, command);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(lib.list(ListKind::V2).fileAt(0).status.cause, int(FileCause::FramesWouldBeLost));
}

// Bytes this process has read so far, from every file (/proc/self/io).
std::int64_t bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A journaled text write of files with a large cover and room in their tag
// reads their tags (the tag is rewritten, the journal takes the cover's digest) but never their
// audio; the cover and the audio stay as they were.
TEST(Journal, ATextWriteReadsTheTagButNotTheAudio)
{
    if (bytesReadSoFar() < 0)
        GTEST_SKIP() << "no /proc/self/io here";
    const QByteArray cover = QByteArray("\0image/jpeg\0\x03\0", 14) + QByteArray(1 << 20, char(0xd8));
    Id3v2Layout tag;
    tag.frames = { FrameLayout { "TIT2", textBody(QStringLiteral("Song")) }, FrameLayout { "APIC", cover } };
    tag.padding = 1024; // room for the artist: written in place
    Mp3Layout spec;
    spec.leading = id3v2Tag(tag);
    spec.frames = 40000; // about 16 MiB of audio
    const QByteArray file = mp3File(spec);
    const std::int64_t audio = file.size() - spec.leading.size();
    ASSERT_GT(audio, 15 << 20);
    Small lib(0);
    const QStringList paths
        = { lib.dir.write(QStringLiteral("a.mp3"), file), lib.dir.write(QStringLiteral("b.mp3"), file) };
    lib.loadAndSelect(ListKind::V2);

    WriteTagsRequest r;
    r.part = TagPart::Id3v2;
    r.v2.fields = FieldSet::none();
    r.v2.fields.set(TagField::Artist, true);
    r.v2[TagField::Artist] = QStringLiteral("Someone");
    const std::int64_t before = bytesReadSoFar();
    ASSERT_EQ(WriteTags(lib.ws, r).succeeded, 2);
    const std::int64_t read = bytesReadSoFar() - before;
    // Each file's tag a few times over (journal, write, end state, the
    // refreshed row), but not its 16 MiB of audio.
    EXPECT_LT(read, 2 * (6 * spec.leading.size() + (256 << 10))) << read << " bytes read";

    for (const QString& path : paths) {
        const QByteArray now = readAll(path);
        ASSERT_TRUE(now.endsWith(file.right(audio))) << "the audio changed";
        const QByteArray head = now.left(now.size() - audio);
        EXPECT_TRUE(head.contains(cover)) << "the cover changed";
        EXPECT_TRUE(head.contains("Someone"));
        EXPECT_TRUE(head.contains("TIT2"));
    }
}

// Names of every kind come back, byte for byte.
TEST(Journal, NamesOfEveryKindAreUndone)
{
    const QStringList names = {
        QStringLiteral("a.mp3"),
        QStringLiteral("x/\u00dcn\u00efc\u00f6d\u00e9.mp3"),
        QStringLiteral("x/\u4e2d\u6587.mp3"),
        QStringLiteral("x/\U0001F600.mp3"),
        QStringLiteral("x/\U0001F601.mp3"),
        QStringLiteral("y/\U0001F601.mp3"),
        QStringLiteral("y/z.mp3"),
    };
    Small lib(0);
    QMap<QString, QByteArray> before;
    for (const QString& name : names) {
        lib.add(name, tagged("A", "T", "B"));
        before.insert(name, readAll(lib.path(name)));
    }
    lib.loadAndSelect(ListKind::V1);
    ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("Changed"))).succeeded, int(names.size()));
    const journal::UndoResult undone = journal::UndoBatch(lib.journal, 1, false, lib.fe);
    ASSERT_TRUE(undone.ran) << undone.error.toStdString();
    EXPECT_EQ(undone.restored, int(names.size()));
    for (const QString& name : names)
        EXPECT_EQ(readAll(lib.path(name)), before[name]) << name.toStdString();
}

// Journals of earlier versions (one file per batch) are named in the list
// and never read; they go once ten newer batches are kept.
TEST(Journal, JournalsOfEarlierVersionsAreListedAndAgeOut)
{
    Small lib(1);
    const QString old = lib.state.file(QStringLiteral("00000007.journal"));
    writeAll(old, QByteArray("ZRUNDO\0\3", 8) + QByteArray(100, 'x'));
    QList<journal::BatchSummary> list = lib.journal.list();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].problem, QStringLiteral("written by an earlier version"));
    const journal::UndoResult r = journal::UndoBatch(lib.journal, 0, false, lib.fe);
    EXPECT_FALSE(r.ran);
    for (int i = 0; i < UndoJournal::kKeptBatches - 1; ++i)
        ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("T%1").arg(i))).failed, 0);
    EXPECT_TRUE(QFile::exists(old));
    ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("Last"))).failed, 0);
    EXPECT_FALSE(QFile::exists(old));
    list = lib.journal.list();
    EXPECT_EQ(list.size(), UndoJournal::kKeptBatches);
    EXPECT_TRUE(list.last().problem.isEmpty());
}

} // namespace
} // namespace zr::test
