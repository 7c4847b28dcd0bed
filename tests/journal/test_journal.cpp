// The journal's files: pruning by count and size, the question before a
// batch too large for it, damaged and foreign journal files, the lock.
#include "commands/test_cmdnames_fixtures.h"

#include "commands/WriteTags.h"
#include "journal/Undo.h"
#include "journal/UndoJournal.h"
#include "support/JournalFields.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace zr::test {
namespace {

using namespace cmdnames;
using journal::UndoJournal;

WriteTagsRequest titleWrite(const QString& title)
{
    WriteTagsRequest r;
    r.v1.fields = FieldSet::none();
    r.v1.fields.set(TagField::Title, true);
    r.v1.title = title;
    return r;
}

struct Small : Library {
    TempDir state;
    UndoJournal journal { state.path(), 512ll << 20 };
    // `bulk` (bytes of a private frame in each tag, 0: none) makes the
    // journal's images as large as wanted; `padding` (bytes after the ID3v2
    // frames, -1: the usual) does not (the journal leaves it out).
    Small(int files = 3, int bulk = 0, int padding = -1)
    {
        Tags tags = tagged("A", "T", "B");
        if (bulk > 0)
            tags.v2 << FrameSpec { "PRIV", QByteArray("zr-test\0", 8) + QByteArray(bulk, 'b') };
        if (padding >= 0)
            tags.v2Padding = padding;
        for (int i = 0; i < files; ++i)
            add(QStringLiteral("%1.mp3").arg(i), tags);
        ws.setUndoJournal(&journal);
        loadAndSelect(ListKind::V1);
    }
    QStringList journalFiles() const
    {
        return QDir(state.path()).entryList({ QStringLiteral("*.journal") }, QDir::Files, QDir::Name);
    }
};

TEST(Journal, KeepsTheLastTenBatches)
{
    Small lib;
    for (int i = 0; i < 13; ++i)
        ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("Take %1").arg(i))).failed, 0);
    const QStringList files = lib.journalFiles();
    ASSERT_EQ(files.size(), UndoJournal::kKeptBatches);
    EXPECT_EQ(files.first(), QStringLiteral("00000004.journal"));
    EXPECT_EQ(files.last(), QStringLiteral("00000013.journal"));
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
    const QString first = lib.state.path() + QStringLiteral("/00000001.journal");
    writeAll(lib.state.path() + QStringLiteral("/00000003.journal"), readAll(first).left(20));
    ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("Two"))).failed, 0);
    EXPECT_EQ(lib.journalFiles(), (QStringList { QStringLiteral("00000001.journal"), QStringLiteral("00000002.journal"),
                                      QStringLiteral("00000004.journal") }));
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
    const std::int64_t one = QFileInfo(lib.state.path() + QStringLiteral("/00000001.journal")).size();
    lib.journal.setLimitBytes(one * 5 / 2); // room for two batches
    for (const char* t : { "Two", "Three", "Four" })
        ASSERT_EQ(WriteTags(lib.ws, titleWrite(QString::fromLatin1(t))).failed, 0);
    EXPECT_EQ(lib.journalFiles(), (QStringList { QStringLiteral("00000003.journal"), QStringLiteral("00000004.journal") }));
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
    EXPECT_TRUE(lib.journalFiles().isEmpty());

    lib.fe.promptAnswer = true;
    const BatchResult ran = WriteTags(lib.ws, titleWrite(QStringLiteral("Yes")));
    EXPECT_EQ(ran.succeeded, 3);
    EXPECT_NE(readAll(lib.path(QStringLiteral("0.mp3"))), before);
    EXPECT_TRUE(lib.journalFiles().isEmpty());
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
        const bool asked = lib.fe.prompts.size() == 1 && lib.fe.prompts[0].contains(QStringLiteral("Run the batch without undo?"));
        ::_exit(r.declined && r.succeeded == 0 && asked ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(readAll(lib.path(QStringLiteral("%1.mp3").arg(i))), before[QString::number(i)]) << i;
    EXPECT_TRUE(lib.journalFiles().isEmpty());
}

// The checksum of a record: the low 32 bits of XXH3-64 (CRC-32 in
// journals of the first version).
quint32 checksumOf(const char* p, qsizetype n)
{
    return quint32(XXH3_64bits(p, std::size_t(n)));
}

quint32 crc32Of(const char* p, qsizetype n)
{
    quint32 crc = 0xffffffffu;
    for (qsizetype i = 0; i < n; ++i) {
        crc ^= quint8(p[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

quint32 le32(const QByteArray& b, qsizetype at)
{
    return quint8(b[at]) | (quint32(quint8(b[at + 1])) << 8) | (quint32(quint8(b[at + 2])) << 16) | (quint32(quint8(b[at + 3])) << 24);
}

// The journal with the path length of its first image set to `length` and
// the record's checksum made right again: only the reading of the payload can
// tell. (The path follows the count of characters it shares with the
// previous image's: none, one byte.)
QByteArray withImagePathLength(QByteArray b, quint32 length)
{
    const qsizetype image = 8 + 12 + le32(b, 12); // the magic, then the header record
    const qsizetype payload = le32(b, image + 4);
    EXPECT_EQ(b[image + 8], 0);
    for (int i = 0; i < 4; ++i)
        b[image + 9 + i] = char(length >> (24 - 8 * i));
    const quint32 crc = checksumOf(b.constData() + image, 8 + payload);
    for (int i = 0; i < 4; ++i)
        b[image + 8 + payload + i] = char(crc >> (8 * i));
    return b;
}

// The journal with one more record of `type` and `payload` at its end, its
// checksum right (`checksum`: of the journal's version).
QByteArray withRecord(QByteArray b, quint32 type, const QByteArray& payload,
    quint32 (*checksum)(const char*, qsizetype) = checksumOf)
{
    QByteArray r;
    for (const quint32 v : { type, quint32(payload.size()) })
        for (int i = 0; i < 4; ++i)
            r.append(char(v >> (8 * i)));
    r += payload;
    const quint32 sum = checksum(r.constData(), r.size());
    for (int i = 0; i < 4; ++i)
        r.append(char(sum >> (8 * i)));
    return b + r;
}

// A damaged journal is named and never used; one cut short in its last
// record (a crash while appending) is used up to that record.
TEST(Journal, DamagedOrForeignFilesAreReportedAndIgnored)
{
    struct Case {
        const char* name;
        std::function<QByteArray(QByteArray)> spoil;
        bool usable;
        bool listedAsDamaged; // images are checked when a batch is undone
    };
    const Case cases[] = {
        { "a flipped byte in an image", [](QByteArray b) { b[200] = char(b[200] ^ 0x20); return b; }, false, false },
        { "a flipped byte at the end", [](QByteArray b) { b[b.size() - 30] = char(b[b.size() - 30] ^ 1); return b; }, false, true },
        { "another version", [](QByteArray b) { b[7] = 9; return b; }, false, true },
        { "the last record cut short", [](QByteArray b) { return b.left(b.size() - 3); }, true, false },
        { "garbage", [](QByteArray) { return QByteArray("not a journal at all"); }, false, true },
        { "an image's sizes past its record (its checksum right)", [](QByteArray b) { return withImagePathLength(b, 0x7ffffff0); },
            false, false },
        { "marks of an undo that claim more files than they hold (the checksum right)",
            [](QByteArray b) { return withRecord(b, 7, QByteArray("\x7f\xff\xff\xff\0\0\0\0", 8)); }, false, true },
        { "an image's path in UTF-16 of an odd byte count (its checksum right)",
            [](QByteArray b) { return withImagePathLength(b, 0x80000003u); },
            false, false },
    };
    // A small journal, and one large enough to have its checksums
    // verified on several threads.
    struct Size {
        int files, bulk;
    } const sizes[] = { { 3, 0 }, { 40, 40000 } };
    for (const Size size : sizes)
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(size.files) + " files");
        Small lib(size.files, size.bulk);
        ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("X"))).failed, 0);
        const QString file = lib.state.path() + QStringLiteral("/00000001.journal");
        if (size.bulk > 0) {
            ASSERT_GT(readAll(file).size(), 1 << 20);
        }
        writeAll(file, c.spoil(readAll(file)));
        const QList<journal::BatchSummary> list = lib.journal.list();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(!list[0].problem.isEmpty(), c.listedAsDamaged) << list[0].problem.toStdString();
        const journal::UndoResult r = journal::UndoBatch(lib.journal, 1, false, lib.fe);
        EXPECT_EQ(r.ran, c.usable) << r.error.toStdString();
        if (c.usable) {
            EXPECT_EQ(r.restored, size.files);
        } else {
            EXPECT_FALSE(r.error.isEmpty());
            EXPECT_EQ(readAll(lib.path(QStringLiteral("0.mp3"))).right(128).mid(3, 1), QByteArray("X"));
        }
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
    const QString second = lib.state.path() + QStringLiteral("/00000002.journal");
    QByteArray bytes = readAll(second);
    bytes[bytes.size() - 30] = char(bytes[bytes.size() - 30] ^ 1);
    writeAll(second, bytes);
    // Newest: a batch whose program died before its header was complete.
    writeAll(lib.state.path() + QStringLiteral("/00000004.journal"), readAll(second).left(20));

    const QList<journal::BatchSummary> list = lib.journal.list();
    ASSERT_EQ(list.size(), 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        journal::Batch batch;
        QString error;
        const bool loaded = lib.journal.load(n, batch, error);
        EXPECT_EQ(loaded, list[n - 1].problem.isEmpty());
        if (loaded) {
            EXPECT_EQ(batch.file, list[n - 1].file);
            EXPECT_EQ(batch.entries.size(), 3);
        } else {
            EXPECT_EQ(error, list[n - 1].problem);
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
        QList<FrameSpec> frames;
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
        Id3v2Spec tag;
        tag.frames = c.frames;
        tag.padding = 40000;
        Mp3Spec spec;
        spec.frames = 4;
        spec.leading = id3v2Tag(tag) + c.between;
        Id3v1Spec v1;
        v1.title = "T";
        spec.id3v1 = id3v1Block(v1);
        const QString file = lib.add(QStringLiteral("padded.mp3"), {});
        writeAll(file, mp3File(spec));
        const QByteArray before = readAll(file);
        lib.loadAndSelect(ListKind::V2);
        WriteTagsRequest r;
        r.tab = 1;
        r.v2.fields = FieldSet::none();
        r.v2.fields.set(TagField::Title, true);
        r.v2.title = QStringLiteral("New title");
        ASSERT_EQ(WriteTags(lib.ws, r).succeeded, 1);
        ASSERT_NE(readAll(file), before);
        EXPECT_LT(readAll(lib.state.path() + QStringLiteral("/00000001.journal")).size(), 4096);
        const journal::UndoResult undone = journal::UndoBatch(lib.journal, 1, false, lib.fe);
        ASSERT_TRUE(undone.ran) << undone.error.toStdString();
        EXPECT_EQ(undone.restored, 1);
        EXPECT_EQ(readAll(file), before);
    }
}

// Paths are written as what they share with the one before and the rest
// (in Latin-1 where they can be): names of every kind come back, also
// where the shared part ends inside a character of two UTF-16 units.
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

// Journals of earlier versions are still undone: one is written here as
// that version wrote it, for a batch that changed a title. The first
// version kept names in UTF-16, every byte of the tags, samples of the audio
// and SHA-1 digests of what the batch left; the second packed numbers as
// vars, left the tag's padding out, and kept the samples and XXH3-128
// digests.
// A record of the first version (CRC-32).
QByteArray v1Record(quint32 type, const QByteArray& payload)
{
    return withRecord({}, type, payload, crc32Of);
}

TEST(Journal, JournalsOfEarlierVersionsAreStillUndone)
{
    for (const int version : { 1, 2 }) {
        for (const bool statusChanged : { false, true }) {
            SCOPED_TRACE("version " + std::to_string(version)
                + (statusChanged ? ", status changed since (the digest decides)" : ", as the batch left it"));
            Small lib(1);
            const QString file = lib.path(QStringLiteral("0.mp3"));
            const QByteArray before = readAll(file);
            struct stat was {};
            ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &was), 0);
            lib.ws.setUndoJournal(nullptr);
            ASSERT_EQ(WriteTags(lib.ws, titleWrite(QStringLiteral("Changed"))).succeeded, 1);
            const QByteArray after = readAll(file);
            ASSERT_EQ(after.size(), before.size()); // a title of the ID3v1 block
            struct stat now {};
            ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &now), 0);

            // The head is the ID3v2 tag, the tail the ID3v1 block.
            const qint64 head = 10 + ((qint64(before[6]) << 21) | (qint64(before[7]) << 14) | (qint64(before[8]) << 7) | before[9]);
            const qint64 tail = 128;
            const qint64 size = before.size();
            const QByteArray audioStart = before.mid(head, 64);
            const QByteArray audioEnd = before.mid(size - tail - 64, 64);
            QByteArray journal;
            if (version == 1) {
                journal = QByteArray("ZRUNDO\0\1", 8);
                journal += v1Record(1, streamed(QStringLiteral("Mass Tagged"), qint64(0)));
                journal += v1Record(2,
                    streamed(file, true, true, qint64(size), qint64(was.st_mtim.tv_sec), qint64(was.st_mtim.tv_nsec),
                        qint64(was.st_atim.tv_sec), qint64(was.st_atim.tv_nsec), qint64(was.st_ctim.tv_sec),
                        qint64(was.st_ctim.tv_nsec), quint32(was.st_mode & 07777), head, tail, qint64(0),
                        before.left(head), before.right(tail), audioStart, audioEnd));
                journal += v1Record(3, streamed(quint32(1)));
                const QByteArray sha1
                    = QCryptographicHash::hash(after.left(head) + after.right(tail), QCryptographicHash::Sha1);
                journal += v1Record(4,
                    streamed(quint32(0), file, qint64(size), qint64(now.st_mtim.tv_sec), qint64(now.st_mtim.tv_nsec),
                        qint64(now.st_ctim.tv_sec), qint64(now.st_ctim.tv_nsec), quint32(now.st_mode & 07777), head,
                        tail, sha1, quint32(0)));
                journal += v1Record(6, {});
            } else {
                // The tag's padding: the run of zeros that ends it.
                qint64 zerosAt = head;
                while (zerosAt > 10 && before[zerosAt - 1] == 0)
                    --zerosAt;
                ASSERT_GE(head - zerosAt, 16) << "no padding to leave out";
                JournalFields image;
                image.var(0).text(file).flag(true).flag(true).svar(size).svar(was.st_mtim.tv_sec);
                image.svar(was.st_mtim.tv_nsec).svar(was.st_atim.tv_sec).svar(was.st_atim.tv_nsec);
                image.svar(was.st_ctim.tv_sec).svar(was.st_ctim.tv_nsec).var(was.st_mode & 07777).svar(head);
                image.svar(tail).svar(0).vbytes(before.left(zerosAt)).svar(zerosAt).svar(head - zerosAt);
                image.vbytes(before.right(tail)).vbytes(audioStart).vbytes(audioEnd);
                const QByteArray changed = after.left(head) + after.right(tail);
                XXH128_canonical_t digest;
                XXH128_canonicalFromHash(&digest, XXH3_128bits(changed.constData(), std::size_t(changed.size())));
                JournalFields end;
                end.var(0).text(QString()).svar(size).svar(now.st_mtim.tv_sec).svar(now.st_mtim.tv_nsec);
                end.svar(now.st_ctim.tv_sec).svar(now.st_ctim.tv_nsec).var(now.st_mode & 07777).svar(head).svar(tail);
                end.vbytes(QByteArray(reinterpret_cast<const char*>(digest.digest), 16)).u32(0);
                journal = QByteArray("ZRUNDO\0\2", 8);
                journal = withRecord(journal, 1, streamed(QStringLiteral("Mass Tagged"), qint64(0)));
                journal = withRecord(journal, 2, image.out);
                journal = withRecord(journal, 3, streamed(quint32(1)));
                journal = withRecord(journal, 4, end.out);
                journal = withRecord(journal, 6, {});
            }
            writeAll(lib.state.path() + QStringLiteral("/00000001.journal"), journal);
            if (statusChanged) {
                ASSERT_EQ(::chmod(file.toLocal8Bit().constData(), now.st_mode & 07777), 0);
            }

            const QList<journal::BatchSummary> list = lib.journal.list();
            ASSERT_EQ(list.size(), 1);
            EXPECT_TRUE(list[0].problem.isEmpty()) << list[0].problem.toStdString();
            EXPECT_EQ(list[0].files, 1);
            const journal::UndoResult undone = journal::UndoBatch(lib.journal, 1, false, lib.fe);
            ASSERT_TRUE(undone.ran) << undone.error.toStdString();
            EXPECT_EQ(undone.restored, 1)
                << (undone.files.isEmpty() ? std::string() : undone.files[0].reason.toStdString());
            EXPECT_EQ(readAll(file), before);
            // The old journal is marked as undone in its own version's terms.
            const QList<journal::BatchSummary> listed = lib.journal.list();
            ASSERT_EQ(listed.size(), 1);
            EXPECT_TRUE(listed[0].problem.isEmpty()) << listed[0].problem.toStdString();
            EXPECT_TRUE(listed[0].undone);
        }
    }
}

} // namespace
} // namespace zr::test
