/*
 * Tests the batch runner, which walks the selected rows of a list, calls an operation for each
 * file and reports through statuses, progress and refreshed rows. The fixture loads ten untagged
 * files and then empties the front end's records, so that a test sees what the batch itself
 * reports. The operations passed in record, throw or change files, and the checks compare the
 * result, the recorded texts and the list cells. The last tests build larger workspaces of their
 * own for work that may run on several threads.
 */
#include "batch/BatchFrame.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <ostream>
#include <set>
#include <stdexcept>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>

// Lets GoogleTest print a QString readably in failure messages. It stands in the global namespace,
// beside QString, because GoogleTest finds it by argument-dependent lookup.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace zr;
using namespace zr::test;

namespace {

// Four MPEG frames, followed by an ID3v1 block when a title is given; without a title the file has
// no tag at all.
QByteArray mp3(const QByteArray& title = {})
{
    QByteArray bytes = mpegStream(MpegFrameLayout {}, 4);
    if (!title.isEmpty()) {
        Id3v1Layout tag;
        tag.title = title;
        bytes += id3v1Block(tag);
    }
    return bytes;
}

// Ten files f0.mp3 ... f9.mp3 loaded into a workspace.
class Batch : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 10; ++i)
            dir.write(QStringLiteral("f%1.mp3").arg(i), mp3());
        ws.setCurrentFolder(dir.path());
        ws.LoadFolder();
        // A fatal failure in SetUp keeps the test body from running, so no test works on rows that
        // do not exist.
        ASSERT_EQ(ws.list(ListKind::V1).rowCount(), 10);
        // Loading the folder reports progress too, and those records would spoil the exact
        // comparisons in the tests.
        fe.statusLines.clear();
        fe.percentLabels.clear();
        fe.progress.clear();
    }

    // Adds to the selection; rows selected earlier stay selected until a test clears them.
    void select(ListKind list, std::initializer_list<int> rows)
    {
        for (int r : rows)
            ws.list(list).selection().setSelected(r, true);
    }

    QString status(ListKind list, int row) const { return ws.list(list).cellText(row, statusColumn(list)); }

    // The order of these members matters: the workspace is built on the front end and the frame on
    // the workspace, and they are destroyed in reverse.
    TempDir dir;
    RecordingFrontEnd fe;
    Workspace ws { fe };
    BatchFrame frame { ws };
};

} // namespace

TEST_F(Batch, CountsTheSelectedFiles)
{
    // Selected out of order, to show that the walk follows the row order and not the order of
    // selection.
    select(ListKind::V1, { 7, 1, 4 });
    QList<int> walked;
    const BatchResult r = frame.run(ListKind::V1, { QStringLiteral("Mass Tagged"), [&](BatchFile& f) {
                                                       walked << f.row;
                                                       EXPECT_EQ(f.path, ws.list(ListKind::V1).GetItemPath(f.row));
                                                       // The batch hands over the file's row in both lists,
                                                       // and both must lead to the same path.
                                                       EXPECT_EQ(ws.list(ListKind::V2).GetItemPath(f.otherRow), f.path);
                                                       // The flag is down while the operation runs and up
                                                       // again after the batch, as checked at the end.
                                                       EXPECT_FALSE(ws.readyFlag().isSet());
                                                   } });
    EXPECT_EQ(walked, QList<int>({ 1, 4, 7 }));
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.succeeded, 3);
    EXPECT_EQ(fe.statusLines,
        QStringList({ QStringLiteral("Status:"), QStringLiteral("Status: Mass Tagged 1 of 3 Files"),
            QStringLiteral("Status: Mass Tagged 2 of 3 Files"), QStringLiteral("Status: Mass Tagged 3 of 3 Files") }));
    // Percentages are cut, not rounded: 2 of 3 files is 66%, not 67%. The empty label at the end
    // clears the display.
    EXPECT_EQ(fe.percentLabels,
        QStringList(
            { QStringLiteral("0%"), QStringLiteral("33%"), QStringLiteral("66%"), QStringLiteral("100%"), QString() }));
    EXPECT_EQ(fe.progress.first(), qMakePair(0, 3));
    EXPECT_EQ(fe.progress.last(), qMakePair(0, 3)); // the bar is back at 0
    EXPECT_TRUE(ws.readyFlag().isSet());
    // The seven rows that were not selected read OK as well.
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(status(ListKind::V1, row), QStringLiteral("OK"));
}

TEST_F(Batch, AFailedFileKeepsItsErrorAndDoesNotAdvanceTheProgress)
{
    ws.list(ListKind::V1).SelectAllItems();
    const BatchResult r = frame.run(ListKind::V1, { QStringLiteral("Removed Tags"), [&](BatchFile& f) {
                                                       if (f.row == 3)
                                                           throw FileException(FileCause::SharingViolation, 0, f.path);
                                                   } });
    EXPECT_EQ(r.succeeded, 9);
    EXPECT_EQ(r.failed, 1);
    // Failed files are left out of the count but not out of the total, so nine successes in ten
    // files end at 9 of 10.
    EXPECT_EQ(fe.lastStatus(), QStringLiteral("Status: Removed Tags 9 of 10 Files"));
    // The bar does not stay short of its end: it clears, as after a batch
    // that did every file.
    EXPECT_EQ(fe.lastPercent(), QString());
    EXPECT_EQ(fe.progress.last(), qMakePair(0, 10));
    EXPECT_EQ(status(ListKind::V1, 3), QStringLiteral("ERROR: ") + causeSentence(FileCause::SharingViolation));
    // The other list shows the same status for that file.
    const int other = ws.list(ListKind::V2).FindRowByPath(ws.list(ListKind::V1).GetItemPath(3));
    EXPECT_EQ(status(ListKind::V2, other), status(ListKind::V1, 3));
    EXPECT_EQ(status(ListKind::V1, 4), QStringLiteral("OK"));
    // A failure on a file shows in its row and opens no message box.
    EXPECT_TRUE(fe.messages.isEmpty());
}

TEST_F(Batch, FailuresOfEveryKindAreErrorsNeverOk)
{
    select(ListKind::V2, { 0, 1, 2 });
    // Three ways to fail: the program's own file exception, a standard exception, and a thrown
    // int, which a handler for std::exception would not catch.
    frame.run(ListKind::V2, { QStringLiteral("Copied Tags"), [&](BatchFile& f) {
                                 if (f.row == 0)
                                     throw FileException::fromErrno(f.path, EACCES);
                                 if (f.row == 1)
                                     throw std::runtime_error("id3lib gave up");
                                 if (f.row == 2)
                                     throw 42;
                             } });
    // Compared with strerror and not with a fixed text, because the wording belongs to the system.
    EXPECT_EQ(status(ListKind::V2, 0), QStringLiteral("ERROR: ") + QString::fromLocal8Bit(strerror(EACCES)));
    EXPECT_TRUE(status(ListKind::V2, 1).startsWith(QLatin1String("ERROR: ")));
    EXPECT_TRUE(status(ListKind::V2, 2).startsWith(QLatin1String("ERROR: ")));
    // Not a bare "Status:": none of the three, and where to read why.
    EXPECT_EQ(fe.lastStatus(), QStringLiteral("Status: Copied Tags 0 of 3 Files (see the Status column)"));
    EXPECT_EQ(fe.lastPercent(), QString());
    EXPECT_EQ(fe.progress.last(), qMakePair(0, 3));

    // The next command resets the status of the files it works on.
    frame.run(ListKind::V2, { QStringLiteral("Copied Tags"), [](BatchFile&) {} });
    // The selection from the first run is still in place, so the same three files run again and
    // their errors must give way to OK.
    for (int row : { 0, 1, 2 })
        EXPECT_EQ(status(ListKind::V2, row), QStringLiteral("OK"));
}

TEST_F(Batch, NothingSelectedShowsTheMessageOnly)
{
    // FAIL in the operation makes the test fail if the batch calls it although nothing is
    // selected.
    const BatchResult r = frame.run(ListKind::V1, { QStringLiteral("Mass Tagged"), [](BatchFile&) { FAIL(); } });
    EXPECT_TRUE(r.nothingSelected);
    EXPECT_EQ(fe.messageTexts(), QStringList({ QStringLiteral("No items were selected!\n") }));
    EXPECT_EQ(fe.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(fe.lastStatus(), QStringLiteral("Status:"));
    // The display stays at its starting 0% here, whereas a batch that has walked its files clears
    // it.
    EXPECT_EQ(fe.lastPercent(), QStringLiteral("0%"));
    EXPECT_TRUE(ws.readyFlag().isSet());
}

TEST_F(Batch, DoesNothingWhileAnotherCommandRuns)
{
    select(ListKind::V1, { 0 });
    // Taking the flag by hand puts the workspace in the state it has while another command runs.
    ASSERT_TRUE(ws.readyFlag().tryClear());
    const BatchResult r = frame.run(ListKind::V1, { QStringLiteral("Mass Tagged"), [](BatchFile&) { FAIL(); } });
    EXPECT_FALSE(r.ran);
    // Not even the opening "Status:" line is written, so the display of the running command is
    // left alone.
    EXPECT_TRUE(fe.statusLines.isEmpty());
    // The refused run must not raise a flag it did not take, or a third command could start beside
    // the first.
    EXPECT_FALSE(ws.readyFlag().isSet());
}

TEST_F(Batch, TheWalkContinuesFromTheRowChosenBeforeTheOperation)
{
    FileList& list = ws.list(ListKind::V1);
    select(ListKind::V1, { 1, 4, 8 });
    QList<int> walked;
    frame.run(ListKind::V1, { QStringLiteral("Renamed"), [&](BatchFile& f) {
                                 walked << f.row;
                                 if (f.row == 1) {
                                     list.selection().setSelected(4, false); // already chosen as next
                                     list.selection().setSelected(2, true);  // behind the walk
                                 }
                             } });
    // Row 4 was picked before the operation on row 1 began, so deselecting it came too late. The
    // search after row 4 starts beyond row 2 and finds 8 next.
    EXPECT_EQ(walked, QList<int>({ 1, 4, 8 }));
}

TEST_F(Batch, PreservesTheModificationTime)
{
    select(ListKind::V1, { 0, 1 });
    const QString path0 = ws.list(ListKind::V1).GetItemPath(0);
    const QString path1 = ws.list(ListKind::V1).GetItemPath(1);
    // utimensat takes the access time first and the modification time second. The odd number of
    // nanoseconds shows whether the time is restored in full and not just to the second.
    timespec old[2] = { { 1000000000, 0 }, { 1000000000, 123456789 } };
    for (const QString& p : { path0, path1 })
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), old, 0), 0);

    auto append = [](BatchFile& f) {
        QFile file(f.path);
        // A failed assertion in here leaves only the operation, not the test; GoogleTest still
        // records the failure.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("x");
    };
    frame.setPreserveTimes(true);
    select(ListKind::V1, { 0 });
    // Row 1 was selected at the top and is kept out of this run, so that its old time is still
    // there for the second half.
    ws.list(ListKind::V1).selection().setSelected(1, false);
    frame.run(ListKind::V1, { QStringLiteral("Mass Tagged"), append });
    EXPECT_EQ(FileStatus::read(path0).modified.tv_sec, 1000000000);
    EXPECT_EQ(FileStatus::read(path0).modified.tv_nsec, 123456789);

    frame.setPreserveTimes(false);
    ws.list(ListKind::V1).selection().clear();
    select(ListKind::V1, { 1 });
    frame.run(ListKind::V1, { QStringLiteral("Mass Tagged"), append });
    // The counterpart of the check above: with the option off, the same append does change the
    // time, so the first half did not pass by chance.
    EXPECT_NE(FileStatus::read(path1).modified.tv_sec, 1000000000);
}

TEST_F(Batch, TimesFollowAFileTheOperationMoved)
{
    select(ListKind::V1, { 0 });
    const QString path = ws.list(ListKind::V1).GetItemPath(0);
    timespec old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0), 0);
    const QString moved = dir.file(QStringLiteral("moved.mp3"));
    frame.setPreserveTimes(true);
    frame.run(ListKind::V1, { QStringLiteral("Renamed"), [&](BatchFile& f) {
                                 // The file is moved first and written afterwards, so its
                                 // modification time changes under the new name.
                                 renameNoReplace(f.path, moved);
                                 QFile file(moved);
                                 ASSERT_TRUE(file.open(QIODevice::Append));
                                 file.write("x");
                                 // The operation updates the row itself, so that the list and the
                                 // disk agree when the batch refreshes the row.
                                 ws.list(ListKind::V1).SetItemField(f.row, col::FilePath, moved);
                                 ws.list(ListKind::V1).SetItemField(f.row, col::FileName, QStringLiteral("moved.mp3"));
                                 // The batch learns of the move through f.path; under the old path
                                 // there is no file left whose time could be restored.
                                 f.path = moved;
                             } });
    EXPECT_EQ(status(ListKind::V1, 0), QStringLiteral("OK"));
    EXPECT_EQ(FileStatus::read(moved).modified.tv_sec, 1000000000);
}

// Needs the real ID3v1 reader: the refresh re-reads both rows of the file.
class BatchWithTags : public Batch { };

TEST_F(BatchWithTags, RefreshesBothRowsOfTheFileInEitherList)
{
    FileList& v1 = ws.list(ListKind::V1);
    FileList& v2 = ws.list(ListKind::V2);
    // Sorting just the ID3v1.1 list means the two lists need not agree on row numbers, so the
    // other row has to be matched by path.
    v1.setSortColumn(col::FileName, false);
    v1.SortItems();
    select(ListKind::V2, { 5 });
    const QString path = v2.GetItemPath(5);
    frame.run(ListKind::V2, { QStringLiteral("Mass Tagged"), [&](BatchFile& f) {
                                 EXPECT_EQ(v1.GetItemPath(f.otherRow), f.path);
                                 writeAll(f.path, mp3("Fresh"));
                             } });
    // Looked up again after the run, so the check does not depend on where the row stood before.
    const int row = v1.FindRowByPath(path);
    ASSERT_GE(row, 0);
    EXPECT_EQ(v1.cellText(row, col::Title), QStringLiteral("Fresh"));
    EXPECT_EQ(v1.cellText(row, col::TagInfo), QStringLiteral("ID3v1.1 Tag"));
    // The ID3v1 block takes 128 bytes and the four frames 417 each: 4 x 417 + 128 = 1796.
    EXPECT_EQ(v1.cellText(row, col::FileSize), QStringLiteral("1,796 bytes"));
}

namespace {

// `count` files f00.mp3 ... loaded into `ws`, every row of the ID3v1.1 list
// selected.
FileList& loadNumberedFiles(const TempDir& dir, Workspace& ws, int count)
{
    // Numbers are padded to two digits, as in f07.mp3, so that sorting by name and by number agree
    // for up to 100 files.
    for (int i = 0; i < count; ++i)
        dir.write(QStringLiteral("f%1.mp3").arg(i, 2, 10, QLatin1Char('0')), mp3());
    ws.setCurrentFolder(dir.path());
    ws.LoadFolder();
    FileList& v1 = ws.list(ListKind::V1);
    v1.SelectAllItems();
    // The list belongs to the workspace, so the reference is good only as long as the workspace
    // lives.
    return v1;
}

} // namespace

// A command whose work on a file touches nothing else may run on several
// threads; what the user sees is that of one file after another: statuses
// on their rows, the progress counting up, every row refreshed.
TEST(BatchOfFileLocalWork, EndsFileByFileInRowOrderWhateverThreadsDidTheWork)
{
    TempDir dir;
    RecordingFrontEnd fe;
    Workspace ws { fe };
    constexpr int kFiles = 60;
    FileList& v1 = loadNumberedFiles(dir, ws, kFiles);
    ASSERT_EQ(v1.rowCount(), kFiles);
    // Removes what loading reported, since the status lines are compared as a whole below.
    fe.statusLines.clear();

    std::mutex mutex;
    std::set<std::thread::id> threads;
    QList<int> worked;
    BatchCommand command { QStringLiteral("Mass Tagged"), [&](BatchFile& f) {
                              {
                                  // Operations may run at the same time, so the shared set and
                                  // list need the lock. The inner block releases it before the
                                  // sleep and the file work; held longer, it would make the
                                  // threads wait for one another.
                                  const std::lock_guard lock(mutex);
                                  threads.insert(std::this_thread::get_id());
                                  worked << f.row;
                              }
                              // The first file takes longest: the others end before it.
                              if (f.row == 0)
                                  std::this_thread::sleep_for(std::chrono::milliseconds(30));
                              // Rows 5 and 41 fail with a file exception and row 17 with a
                              // standard one, which makes the three failures counted below.
                              if (f.row == 5 || f.row == 41)
                                  throw FileException(FileCause::SharingViolation, 0, f.path);
                              if (f.row == 17)
                                  throw std::runtime_error("id3lib gave up");
                              writeAll(f.path, mp3("Row " + QByteArray::number(f.row)));
                          } };
    // Tells the batch that the work on a file touches nothing else, which allows it to use several
    // threads.
    command.fileLocal = true;
    BatchFrame frame(ws);
    const BatchResult r = frame.run(ListKind::V1, command);

    EXPECT_EQ(r.succeeded, kFiles - 3);
    EXPECT_EQ(r.failed, 3);
    // The threads decide the order in which rows are recorded, so the list is sorted first. A row
    // worked on twice or left out still makes the comparison fail.
    std::sort(worked.begin(), worked.end());
    QList<int> all;
    for (int i = 0; i < kFiles; ++i)
        all << i;
    EXPECT_EQ(worked, all) << "each file is worked on once";
    // With one processor there may be nothing to share out. The function may also return 0 when
    // the number is unknown, and the check is skipped then too.
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(threads.size(), 1u) << "the work stayed on one thread";
    }
    // The status line counts up one by one (failed files do not count).
    QStringList expected { QStringLiteral("Status:") };
    // 57 lines follow the opening one, from "1 of 60" to "57 of 60". The three failures add no
    // line, so a wrong order or a skipped number shows up here.
    for (int done = 1; done <= kFiles - 3; ++done)
        expected << QStringLiteral("Status: Mass Tagged %1 of %2 Files").arg(done).arg(kFiles);
    EXPECT_EQ(fe.statusLines, expected);
    for (int row = 0; row < kFiles; ++row) {
        // Adds the row number to the message of a check that fails inside the loop.
        SCOPED_TRACE(row);
        if (row == 5 || row == 41) {
            EXPECT_EQ(v1.cellText(row, statusColumn(ListKind::V1)),
                QStringLiteral("ERROR: ") + causeSentence(FileCause::SharingViolation));
        } else if (row == 17) {
            EXPECT_TRUE(v1.cellText(row, statusColumn(ListKind::V1)).startsWith(QLatin1String("ERROR: ")));
        } else {
            EXPECT_EQ(v1.cellText(row, statusColumn(ListKind::V1)), QStringLiteral("OK"));
            // The row shows what the work wrote.
            EXPECT_EQ(v1.cellText(row, col::Title), QStringLiteral("Row %1").arg(row));
        }
    }
    EXPECT_TRUE(ws.readyFlag().isSet());
}

// A file another program removes right after the work on it cannot be read
// again for its rows: it fails alone, and the batch goes on, whether the
// files are worked on one after another or side by side.
TEST(BatchOfFileLocalWork, AFileThatCannotBeReadAgainFailsAlone)
{
    // The workspace and its folder are made anew in each pass, so the second mode does not start
    // from files the first has changed.
    for (const bool fileLocal : { false, true }) {
        SCOPED_TRACE(fileLocal ? "side by side" : "one after another");
        TempDir dir;
        RecordingFrontEnd fe;
        Workspace ws { fe };
        constexpr int kFiles = 40;
        FileList& v1 = loadNumberedFiles(dir, ws, kFiles);
        ASSERT_EQ(v1.rowCount(), kFiles);
        BatchCommand command { QStringLiteral("Mass Tagged"), [&](BatchFile& f) {
                                  // The operation itself ends normally. The file is gone only
                                  // afterwards, so the failure comes from reading it again for its
                                  // rows.
                                  writeAll(f.path, mp3("New"));
                                  if (f.row == 7) {
                                      ASSERT_EQ(::unlink(QFile::encodeName(f.path).constData()), 0);
                                  }
                              } };
        command.fileLocal = fileLocal;
        BatchFrame frame(ws);
        const BatchResult r = frame.run(ListKind::V1, command);
        // One failure and 39 successes, the same in both modes.
        EXPECT_EQ(r.failed, 1);
        EXPECT_EQ(r.succeeded, kFiles - 1);
        EXPECT_TRUE(v1.cellText(7, statusColumn(ListKind::V1)).startsWith(QLatin1String("ERROR: ")));
        // Row 8 follows the missing file directly and row 39 is the last, so together they show
        // that the batch went on to its end.
        EXPECT_EQ(v1.cellText(8, col::Title), QStringLiteral("New"));
        EXPECT_EQ(v1.cellText(kFiles - 1, col::Title), QStringLiteral("New"));
    }
}
