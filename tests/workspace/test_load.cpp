/*
 * Loads real folders and file lists into a Workspace and checks the file table, the two sorted
 * lists and what the front end was told. A load first lists the MP3 files, then reads them one by
 * one into ws.files() in listing order; both lists show those same entries sorted by name. Folder
 * and recursion have to be set before LoadFolder, and the ready flag must be set again when a load
 * ends, whether complete, cancelled or without a folder. Some tests call listMp3Files directly to
 * check the listing alone.
 */
#include "WorkspaceFixtures.h"

#include "workspace/FolderScan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zr;
using namespace zr::test;

namespace {

// Reads the file table itself, which keeps the order of loading, and not a list, whose rows are
// sorted.
QStringList loadOrderPaths(const Workspace& ws)
{
    QStringList out;
    for (int i = 0; i < ws.files().size(); ++i)
        out << ws.files()[i].path.fullPath;
    return out;
}

// The depth-first order of the folder listing, computed independently.
void expectedOrder(const QString& folder, bool recurse, QStringList& out)
{
    // The iterator does not sort, so the comparison relies on an unchanged folder being listed in
    // the same order twice.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // The folder test comes before the name test, so a folder called x.mp3 is entered or
        // passed over but not counted as a file. isDir() follows links and nothing here stops a
        // loop, so use this helper only on trees without linked folders.
        if (info.isDir()) {
            // A subfolder's files are added at the point where the folder turns up, before its
            // later neighbours.
            if (recurse)
                expectedOrder(path, recurse, out);
        } else if (path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)) {
            out << path;
        }
    }
}

} // namespace

TEST(Load, EmptyFolderGivesEmptyListsAndZeroFiles)
{
    TempDir dir;
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(dir.path());
    const LoadResult r = ws.LoadFolder();
    EXPECT_EQ(r.outcome, LoadResult::Outcome::Loaded);
    EXPECT_EQ(ws.list(ListKind::V1).rowCount(), 0);
    EXPECT_EQ(ws.list(ListKind::V2).rowCount(), 0);
    EXPECT_EQ(fe.lastStatus(), QStringLiteral("Status: 0 Files"));
    // With no files the position on the progress bar must not leave 0.
    for (const auto& p : fe.progress)
        EXPECT_EQ(p.first, 0);
    // A load takes the ready flag for its duration; if it stayed clear, later commands would be
    // answered with Busy.
    EXPECT_TRUE(ws.readyFlag().isSet());
}

TEST(Load, OnlyMp3ExtensionsInAnyCaseAreLoaded)
{
    TempDir dir;
    dir.write(QStringLiteral("one.MP3"), mp3Bytes());
    dir.write(QStringLiteral("two.mp3"), mp3Bytes());
    dir.write(QStringLiteral("three.mP3"), mp3Bytes());
    dir.write(QStringLiteral("notes.txt"), "text");
    // This name only contains .mp3 and the file called mp3 below has no dot, so neither ends in
    // the extension.
    dir.write(QStringLiteral("song.mp3.bak"), mp3Bytes());
    dir.write(QStringLiteral("mp3"), mp3Bytes());
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(dir.path());
    ws.LoadFolder();
    EXPECT_EQ(columnTexts(ws.list(ListKind::V1), col::FileName),
        QStringList({ QStringLiteral("one.MP3"), QStringLiteral("three.mP3"), QStringLiteral("two.mp3") }));
    EXPECT_EQ(fe.lastStatus(), QStringLiteral("Status: 3 Files"));
}

TEST(Load, RecursionFollowsTheListingDepthFirst)
{
    TempDir dir;
    dir.write(QStringLiteral("top1.mp3"), mp3Bytes());
    dir.write(QStringLiteral("a/a1.mp3"), mp3Bytes());
    dir.write(QStringLiteral("a/a2.mp3"), mp3Bytes());
    dir.write(QStringLiteral("a/deep/d1.mp3"), mp3Bytes());
    dir.write(QStringLiteral("b/b1.mp3"), mp3Bytes());
    dir.write(QStringLiteral("top2.mp3"), mp3Bytes());
    dir.write(QStringLiteral("x.mp3/inside.mp3"), mp3Bytes()); // a folder named x.mp3

    // Without recursion only top1.mp3 and top2.mp3 count. With it the four files under a and b and
    // inside.mp3 are added, which makes 7.
    for (bool recurse : { false, true }) {
        RecordingFrontEnd fe;
        Workspace ws(fe);
        ws.setCurrentFolder(dir.path());
        ws.setRecurse(recurse);
        ws.LoadFolder();
        QStringList expected;
        expectedOrder(dir.path(), recurse, expected);
        EXPECT_EQ(loadOrderPaths(ws), expected) << "recurse " << recurse;
        EXPECT_EQ(ws.files().size(), recurse ? 7 : 2);
        EXPECT_EQ(fe.lastStatus(), QStringLiteral("Status: %1 Files").arg(recurse ? 7 : 2));
        // The lists show the files sorted by name, in both lists alike.
        QStringList names = columnTexts(ws.list(ListKind::V1), col::FileName);
        QStringList sorted = names;
        // The lists ignore case when they sort, so the expected order has to be made with the same
        // comparison.
        std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(names, sorted);
        EXPECT_EQ(columnTexts(ws.list(ListKind::V2), col::FilePath), columnTexts(ws.list(ListKind::V1), col::FilePath));
    }
}

TEST(Load, RecordsAreLinkedToTheirOwnFile)
{
    TempDir dir;
    for (int i = 0; i < 5; ++i)
        dir.write(QStringLiteral("f%1.mp3").arg(i), mp3Bytes());
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(dir.path());
    ws.LoadFolder();
    // The tag records point at the path, MPEG data and status stored in their own LoadedFile. When
    // an entry changes its place in memory, for instance as the table grows, these pointers must
    // be set again, or they would refer to the old place.
    for (int i = 0; i < ws.files().size(); ++i) {
        LoadedFile& f = ws.files()[i];
        EXPECT_EQ(f.v1.path, &f.path);
        EXPECT_EQ(f.v1.mpeg, &f.mpeg);
        EXPECT_EQ(f.v1.status, &f.status);
        EXPECT_EQ(f.v2.path, &f.path);
        EXPECT_EQ(f.v2.mpeg, &f.mpeg);
        EXPECT_EQ(f.v2.status, &f.status);
    }
}

TEST(Load, ProgressCountsEveryFileOnTheCallingThread)
{
    TempDir dir;
    for (int i = 0; i < 3; ++i)
        dir.write(QStringLiteral("f%1.mp3").arg(i), mp3Bytes());
    RecordingFrontEnd fe;
    Workspace ws(fe);
    // The two extra slashes must be gone from currentFolder() afterwards.
    EXPECT_EQ(ws.OpenFolder(dir.path() + QStringLiteral("//")).outcome, LoadResult::Outcome::Loaded);
    EXPECT_EQ(ws.currentFolder(), dir.path());
    // The order is fixed: the search, a bare "Status:", one line before the end for each file, and
    // the total last.
    EXPECT_EQ(fe.statusLines,
        QStringList({ QStringLiteral("Status: Finding Files..."), QStringLiteral("Status:"),
            QStringLiteral("Status: Reading 1 of 3 Files"), QStringLiteral("Status: Reading 2 of 3 Files"),
            QStringLiteral("Status: Reading 3 of 3 Files"), QStringLiteral("Status: 3 Files") }));
    // The percentage is cut, not rounded: 2 of 3 files give 66%. The empty string at the end
    // clears the label.
    EXPECT_EQ(fe.percentLabels,
        QStringList(
            { QStringLiteral("0%"), QStringLiteral("33%"), QStringLiteral("66%"), QStringLiteral("100%"), QString() }));
    // One pump for each file read; the listing of so small a folder adds none.
    EXPECT_EQ(fe.pumps, 3);
}

TEST(Load, VanishedFolderEmptiesTheListsAndKeepsStatusStart)
{
    TempDir dir;
    // The music folder lies inside the temporary one, so it can be removed while the outer folder
    // stays for the clean-up.
    const QString folder = dir.path() + QStringLiteral("/music");
    dir.write(QStringLiteral("music/a.mp3"), mp3Bytes());
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(folder);
    ws.LoadFolder();
    // One row must be there first, otherwise the empty lists after the second load would prove
    // nothing.
    ASSERT_EQ(ws.list(ListKind::V1).rowCount(), 1);

    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Cleared so that the last status can only come from the second load.
    fe.statusLines.clear();
    const LoadResult r = ws.LoadFolder();
    EXPECT_EQ(r.outcome, LoadResult::Outcome::FolderMissing);
    EXPECT_EQ(ws.list(ListKind::V1).rowCount(), 0);
    EXPECT_EQ(ws.list(ListKind::V2).rowCount(), 0);
    EXPECT_EQ(fe.lastStatus(), QStringLiteral("Status:"));
    EXPECT_TRUE(ws.readyFlag().isSet());
    // The early end has to turn the list's notifications on again, just as a full load does.
    EXPECT_TRUE(ws.list(ListKind::V1).notifyEnabled());
}

TEST(Load, CancelKeepsTheFilesReadSoFarSorted)
{
    TempDir dir;
    // The names are written from f39 down to f00, so the order of creation is the reverse of the
    // sorted order.
    for (int i = 0; i < 40; ++i)
        dir.write(QStringLiteral("f%1.mp3").arg(39 - i, 2, 10, QLatin1Char('0')), mp3Bytes());
    // 0 threads means the sequential load; cancelling must leave the same result with two loader
    // threads, even if they have read ahead.
    for (int threads : { 0, 2 }) {
        RecordingFrontEnd fe;
        fe.cancelAtPump = 6; // five files read, then Escape
        Workspace ws(fe);
        ws.setLoaderThreads(threads);
        ws.setCurrentFolder(dir.path());
        const LoadResult r = ws.LoadFolder();
        EXPECT_EQ(r.outcome, LoadResult::Outcome::Cancelled);
        // The listing was complete before the cancel, so all 40 files are counted although only
        // five were kept.
        EXPECT_EQ(r.counted, 40);
        ASSERT_EQ(ws.files().size(), 5);
        EXPECT_EQ(ws.list(ListKind::V1).rowCount(), 5);
        EXPECT_EQ(ws.list(ListKind::V2).rowCount(), 5);
        QStringList expected;
        expectedOrder(dir.path(), false, expected);
        // The five files kept are the first five of the listing, which need not be the first five
        // by name.
        EXPECT_EQ(loadOrderPaths(ws), expected.mid(0, 5));
        QStringList names = columnTexts(ws.list(ListKind::V1), col::FileName);
        QStringList sorted = names;
        // A plain sort is enough here because the names differ only in their digits.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(names, sorted);
        EXPECT_EQ(fe.lastStatus(), QStringLiteral("Status: 5 Files"));
        EXPECT_FALSE(ws.isLoading());
        EXPECT_TRUE(ws.readyFlag().isSet());
    }
}

TEST(Load, ParallelLoadEqualsSequentialLoad)
{
    TempDir dir;
    Id3v1Layout tag;
    tag.title = "Title";
    // The files spread over 21 subfolders. Every tenth file, 15 in all, has only 50 zero bytes;
    // the 75 odd ones carry a tag and the other 60 have none, so the comparison covers failed,
    // tagged and untagged files.
    for (int i = 0; i < 150; ++i) {
        const QString name = QStringLiteral("%1/%2/f%3.mp3").arg(i % 3).arg(i % 7).arg(i);
        if (i % 10 == 0)
            dir.write(name, QByteArray(50, '\0'));
        else
            dir.write(name, mp3Bytes(i % 2 ? &tag : nullptr));
    }
    // The thread count is set before LoadFolder so that it applies to this load; the other
    // settings are the same for both workspaces.
    auto load = [&](int threads, Workspace& ws) {
        ws.setLoaderThreads(threads);
        ws.setRecurse(true);
        ws.setCurrentFolder(dir.path());
        ws.LoadFolder();
    };
    RecordingFrontEnd fe0, fe2;
    Workspace ws0(fe0), ws2(fe2);
    load(0, ws0);
    load(2, ws2);
    // The reports must match as well, text for text and in the same order, so the order in which
    // threads finish must not show on the front end.
    EXPECT_EQ(fe0.statusLines, fe2.statusLines);
    EXPECT_EQ(fe0.percentLabels, fe2.percentLabels);
    EXPECT_EQ(fe0.progress, fe2.progress);
    ASSERT_EQ(ws0.files().size(), 150);
    ASSERT_EQ(ws2.files().size(), 150);
    EXPECT_EQ(loadOrderPaths(ws0), loadOrderPaths(ws2));
    for (ListKind kind : { ListKind::V1, ListKind::V2 }) {
        const FileList& a = ws0.list(kind);
        const FileList& b = ws2.list(kind);
        // Each cell of both lists is compared, Status included, and the first difference ends the
        // test.
        for (int r = 0; r < a.rowCount(); ++r)
            for (int c = 0; c < a.columnCount(); ++c)
                ASSERT_EQ(a.cellText(r, c), b.cellText(r, c)) << r << "," << c;
    }
}

TEST(Load, SymbolicLinkLoopEnds)
{
    TempDir dir;
    dir.write(QStringLiteral("a.mp3"), mp3Bytes());
    dir.write(QStringLiteral("sub/b.mp3"), mp3Bytes());
    // sub/up leads back to the top folder and sub/self to sub itself, so following links blindly
    // would give longer and longer paths to the same two files.
    ASSERT_EQ(::symlink("..", QFile::encodeName(dir.file(QStringLiteral("sub/up"))).constData()), 0);
    ASSERT_EQ(::symlink(".", QFile::encodeName(dir.file(QStringLiteral("sub/self"))).constData()), 0);
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setRecurse(true);
    ws.setCurrentFolder(dir.path());
    ws.LoadFolder();
    // Each file appears once, although the links offer further paths to it.
    EXPECT_EQ(columnTexts(ws.list(ListKind::V1), col::FileName),
        QStringList({ QStringLiteral("a.mp3"), QStringLiteral("b.mp3") }));
}

TEST(Load, LinkedFilesAndFoldersAreFollowedOnce)
{
    TempDir dir;
    dir.write(QStringLiteral("real/a.mp3"), mp3Bytes());
    // alias leads to the folder real, and link.mp3 below to the file in it, so the same a.mp3 can
    // be reached by three names.
    ASSERT_EQ(::symlink("real", QFile::encodeName(dir.file(QStringLiteral("alias"))).constData()), 0);
    ASSERT_EQ(::symlink("real/a.mp3", QFile::encodeName(dir.file(QStringLiteral("link.mp3"))).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("pipe.mp3"))).constData(), 0600), 0);
    const FolderListing listing = listMp3Files(dir.path(), true);
    EXPECT_TRUE(listing.opened);
    // The folder is listed once (under whichever name came first); the
    // linked file counts; the pipe would block a reader: it is listed apart.
    EXPECT_EQ(listing.files.size(), 2u);
    EXPECT_EQ(listing.notRegular.size(), 1u);
    int linked = 0;
    // The name is checked too, since a count of two would also result from listing the folder
    // under both names and dropping the link.
    for (const QString f : listing.files)
        linked += f.endsWith(QLatin1String("/link.mp3")) ? 1 : 0;
    EXPECT_EQ(linked, 1);
}

// Pipes, sockets and devices named like MP3 files (and links to them) are
// listed with an error status and never opened; a folder named like one is
// a folder; other names are not listed.
TEST(Load, ThingsThatAreNotFilesAreListedWithAnError)
{
    TempDir dir;
    const QByteArray pipePath = QFile::encodeName(dir.file(QStringLiteral("pipe.mp3")));
    ASSERT_EQ(::mkfifo(pipePath.constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("pipe.txt"))).constData(), 0600), 0);
    // The link's target is relative to the folder that holds the link, so the bare name is right.
    ASSERT_EQ(::symlink("pipe.mp3", QFile::encodeName(dir.file(QStringLiteral("link to pipe.mp3"))).constData()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(dir.file(QStringLiteral("socket.MP3")));
    // sun_path is a small fixed array. The strict comparison leaves at least one byte, which is
    // zero from the initialisation and ends the name.
    ASSERT_LT(std::size_t(sockPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, sockPath.constData(), std::size_t(sockPath.size()));
    // bind() is the step that creates the socket file in the folder; the test needs neither a
    // listener nor a connection.
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A device needs root to be made (here: what /dev/null is).
    const bool device
        = ::mknod(QFile::encodeName(dir.file(QStringLiteral("device.mp3"))).constData(), S_IFCHR | 0600, makedev(1, 3))
        == 0;
    QDir().mkpath(dir.file(QStringLiteral("folder.mp3")));
    dir.write(QStringLiteral("song.mp3"), mp3Bytes());

    const QString notRead
        = QStringLiteral("ERROR: This is not a regular file (a device, pipe or socket); it was not read.");
    struct Row {
        const char* name;
        bool listed;
        bool ok;
    };
    // listed says whether a row must exist, ok whether its status must be OK. The device row
    // depends on whether mknod succeeded, so the test also runs for an ordinary user.
    const Row rows[] = {
        { "song.mp3", true, true },
        { "pipe.mp3", true, false },
        { "link to pipe.mp3", true, false },
        { "socket.MP3", true, false },
        { "device.mp3", device, false },
        { "folder.mp3", false, false },
        { "pipe.txt", false, false },
    };
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(dir.path());
    ws.LoadFolder();
    QStringList names;
    for (const Row& r : rows)
        if (r.listed)
            names << QString::fromLatin1(r.name);
    std::sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const ListKind kind : { ListKind::V1, ListKind::V2 }) {
        const FileList& list = ws.list(kind);
        EXPECT_EQ(columnTexts(list, col::FileName), names);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            // names is sorted like the list and was compared with it above, so an index in names
            // is also the row number. A name that must not be listed gives -1.
            const int at = int(names.indexOf(QString::fromLatin1(r.name)));
            if (!r.listed) {
                EXPECT_EQ(at, -1);
                continue;
            }
            ASSERT_GE(at, 0);
            const LoadedFile& f = list.fileAt(at);
            EXPECT_EQ(f.status.GetStatusText(), r.ok ? QStringLiteral("OK") : notRead);
            EXPECT_EQ(f.path.fullPath, dir.file(QString::fromLatin1(r.name)));
            // An entry that was not read still has to say that neither kind of tag was found.
            if (!r.ok) {
                EXPECT_EQ(f.v1.noTag, 1);
                EXPECT_EQ(f.v2.noTag, 1);
            }
        }
    }
    // The total includes the entries that were listed but not read.
    EXPECT_EQ(fe.lastStatus(), QStringLiteral("Status: %1 Files").arg(names.size()));
    ::close(sock);
}

TEST(Load, AFolderNamedLikeAnMp3FileIsAFolder)
{
    TempDir dir;
    QDir().mkpath(dir.file(QStringLiteral("album.mp3")));
    dir.write(QStringLiteral("album.mp3/track.mp3"), mp3Bytes());
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(dir.path());
    ws.LoadFolder();
    // Without recursion the folder is not entered, and its name must not make it count as a file
    // either.
    EXPECT_EQ(ws.files().size(), 0);
    ws.setRecurse(true);
    ws.LoadFolder();
    ASSERT_EQ(ws.files().size(), 1);
    EXPECT_EQ(ws.files()[0].path.fileName, QStringLiteral("track.mp3"));
}

TEST(Load, NothingHappensWhileAnotherCommandRuns)
{
    TempDir dir;
    dir.write(QStringLiteral("a.mp3"), mp3Bytes());
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(dir.path());
    // Taking the flag by hand puts the workspace in the state of a running command.
    ASSERT_TRUE(ws.readyFlag().tryClear());
    EXPECT_EQ(ws.LoadFolder().outcome, LoadResult::Outcome::Busy);
    // OpenFolder must be turned down in the same way. Neither call may write a status line or
    // touch the file table.
    EXPECT_EQ(ws.OpenFolder(dir.path()).outcome, LoadResult::Outcome::Busy);
    EXPECT_TRUE(fe.statusLines.isEmpty());
    EXPECT_EQ(ws.files().size(), 0);
}

TEST(Load, FilesGivenByPathKeepTheirOrderInTheTable)
{
    TempDir dir;
    const QString b = dir.write(QStringLiteral("b.mp3"), mp3Bytes());
    const QString a = dir.write(QStringLiteral("sub/a.mp3"), mp3Bytes());
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.loadFiles({ b, a });
    // The table keeps the order of the arguments, b before a, while the list is sorted by file
    // name. By full path b.mp3 would come before sub/a.mp3, so the second check tells the two
    // kinds of sorting apart.
    EXPECT_EQ(loadOrderPaths(ws), QStringList({ b, a }));
    EXPECT_EQ(columnTexts(ws.list(ListKind::V1), col::FilePath), QStringList({ a, b }));
}

TEST(Load, TinyFileIsListedWithDefaultRecordsAndInvalidMpegTexts)
{
    TempDir dir;
    dir.write(QStringLiteral("tiny.mp3"), QByteArray(50, 'x'));
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(dir.path());
    ws.LoadFolder();
    const FileList& v1 = ws.list(ListKind::V1);
    // A file too short to read still gets a row; it is not dropped from the lists.
    ASSERT_EQ(v1.rowCount(), 1);
    EXPECT_EQ(v1.cellText(0, col::Title), QString());
    // Track and genre have default texts where the title is simply empty, and a failed read must
    // leave these defaults in place.
    EXPECT_EQ(v1.cellText(0, col::Track), QStringLiteral("0"));
    EXPECT_EQ(v1.cellText(0, col::Genre), QStringLiteral("Other"));
    EXPECT_EQ(v1.cellText(0, col::TagInfo), QStringLiteral("No ID3v1.1 Tag"));
    EXPECT_EQ(v1.cellText(0, 16), QStringLiteral("Invalid"));
    EXPECT_EQ(ws.list(ListKind::V2).cellText(0, col::TagInfo), QStringLiteral("No ID3v2.x Tag"));
}

// The tests below need the real tag readers of the per-file load.

TEST(LoadWithTags, TinyFileGetsAnErrorStatus)
{
    TempDir dir;
    dir.write(QStringLiteral("tiny.mp3"), QByteArray(50, 'x'));
    dir.write(QStringLiteral("fine.mp3"), mp3Bytes());
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(dir.path());
    ws.LoadFolder();
    const FileList& v1 = ws.list(ListKind::V1);
    ASSERT_EQ(v1.rowCount(), 2);
    const int status = statusColumn(ListKind::V1);
    // fine.mp3 sorts before tiny.mp3, so row 0 is the good file and row 1 the failed one.
    EXPECT_EQ(v1.cellText(0, col::FileName), QStringLiteral("fine.mp3"));
    EXPECT_EQ(v1.cellText(0, status), QStringLiteral("OK"));
    EXPECT_TRUE(v1.cellText(1, status).startsWith(QLatin1String("ERROR: "))) << v1.cellText(1, status).toStdString();
    // A row number holds for one list only. fileIndex turns the row into a place in the shared
    // file table, and rowOfFile turns that into a row of the other list, where the status must
    // read the same.
    EXPECT_EQ(
        ws.list(ListKind::V2).cellText(ws.list(ListKind::V2).rowOfFile(v1.fileIndex(1)), statusColumn(ListKind::V2)),
        v1.cellText(1, status));
}

TEST(LoadWithTags, UnreadableFileIsListedWithAnErrorStatus)
{
    TempDir dir;
    // The link points to a name that does not exist, so it is found in the folder but cannot be
    // opened.
    ASSERT_EQ(::symlink("nowhere.mp3", QFile::encodeName(dir.file(QStringLiteral("gone.mp3"))).constData()), 0);
    QString locked;
    // Permission bits do not keep root from reading, so the locked file is made only for other
    // users; the expected row count below depends on whether it was.
    if (::geteuid() != 0) {
        locked = dir.write(QStringLiteral("locked.mp3"), mp3Bytes());
        QFile::setPermissions(locked, QFileDevice::Permissions());
    }
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(dir.path());
    ws.LoadFolder();
    const FileList& v1 = ws.list(ListKind::V1);
    ASSERT_EQ(v1.rowCount(), locked.isEmpty() ? 1 : 2);
    for (int r = 0; r < v1.rowCount(); ++r) {
        EXPECT_TRUE(v1.cellText(r, statusColumn(ListKind::V1)).startsWith(QLatin1String("ERROR: ")));
        EXPECT_EQ(v1.cellText(r, col::Genre), QStringLiteral("Other"));
    }
}

TEST(LoadWithTags, Id3v1TextsAreShown)
{
    TempDir dir;
    Id3v1Layout tag;
    tag.title = "Song";
    tag.artist = "Band";
    tag.album = "Record";
    tag.year = "1999";
    tag.track = 7;
    // The tag stores the genre as a number; 17 has to be shown as Rock.
    tag.genre = 17;
    dir.write(QStringLiteral("a.mp3"), mp3Bytes(&tag));
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setCurrentFolder(dir.path());
    ws.LoadFolder();
    const FileList& v1 = ws.list(ListKind::V1);
    ASSERT_EQ(v1.rowCount(), 1);
    EXPECT_EQ(v1.cellText(0, col::Title), QStringLiteral("Song"));
    EXPECT_EQ(v1.cellText(0, col::Artist), QStringLiteral("Band"));
    EXPECT_EQ(v1.cellText(0, col::Year), QStringLiteral("1999"));
    EXPECT_EQ(v1.cellText(0, col::Track), QStringLiteral("7"));
    EXPECT_EQ(v1.cellText(0, col::Genre), QStringLiteral("Rock"));
    EXPECT_EQ(v1.cellText(0, col::TagInfo), QStringLiteral("ID3v1.1 Tag"));
    EXPECT_EQ(v1.cellText(0, statusColumn(ListKind::V1)), QStringLiteral("OK"));
}

TEST(Load, CountingPassStopsWhenAskedAndNothingIsRead)
{
    TempDir dir;
    // 600 subfolders with one file each make the walk long enough for the callback to be asked
    // several times.
    for (int i = 0; i < 600; ++i)
        dir.write(QStringLiteral("s%1/f.mp3").arg(i), QByteArray());
    int asked = 0;
    // The callback returns true to go on and false to stop. This one always goes on and only
    // counts how often it is asked.
    const FolderListing all = listMp3Files(dir.path(), true, [&] { return ++asked > 0; });
    EXPECT_FALSE(all.cancelled);
    EXPECT_EQ(int(all.files.size()), 600);
    EXPECT_GT(asked, 2); // asked while walking, not only once

    int calls = 0;
    // The first call returns true and the second false, so the walk ends early and the listing is
    // marked cancelled with fewer than 600 files.
    const FolderListing part = listMp3Files(dir.path(), true, [&] { return ++calls < 2; });
    EXPECT_TRUE(part.cancelled);
    EXPECT_LT(int(part.files.size()), 600);

    // Escape during the counting pass: the load ends with no rows, the
    // window-side flags are clear again.
    RecordingFrontEnd fe;
    fe.cancelAtPump = 1;
    Workspace ws(fe);
    // Without a wait the front end is pumped while the files are still being counted, so the
    // cancel at pump 1 falls into that pass and not into the reading.
    ws.setCountingQuietMs(0);
    ws.setRecurse(true);
    ws.setCurrentFolder(dir.path());
    const LoadResult r = ws.LoadFolder();
    EXPECT_EQ(r.outcome, LoadResult::Outcome::Cancelled);
    // Files may already have been counted by then, but none of them may be read into the table.
    EXPECT_EQ(r.loaded, 0);
    EXPECT_EQ(ws.list(ListKind::V1).rowCount(), 0);
    EXPECT_EQ(fe.lastStatus(), QStringLiteral("Status: 0 Files"));
    EXPECT_FALSE(ws.isLoading());
    EXPECT_TRUE(ws.readyFlag().isSet());
}

// A subtree deeper than the longest path the system takes is reported like
// an unreadable folder, not skipped without a word.
TEST(FolderScan, ASubtreeBeyondThePathLimitIsReported)
{
    TempDir dir;
    dir.write("top.mp3", QByteArray(200, 'x'));
    const std::string level(200, 'd');
    // Each level adds 200 letters and a slash, so 30 levels make 6030 bytes. Together with the
    // temporary folder's own path the limit is passed around level 20.
    const int depth = 30; // 30 * 201 bytes: past PATH_MAX (4096)
    int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // fds[i] is the open folder at depth i, with fds[0] the temporary folder itself. Working from
    // the parent's descriptor means that each system call sees a single name and not the long
    // path. The descriptors stay open because the removal at the end needs each parent again.
    std::vector<int> fds { fd };
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(::mkdirat(fds.back(), level.c_str(), 0755), 0);
        fds.push_back(::openat(fds.back(), level.c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_GE(fds.back(), 0);
    }
    const FolderListing listing = listMp3Files(dir.path(), true);
    // The file beside the deep chain is still found; the part that cannot be reached does not
    // spoil the rest of the listing.
    EXPECT_EQ(listing.files.size(), 1u);
    // The chain is reported once, at the point where the walk had to stop, and not for each level
    // below it.
    EXPECT_EQ(listing.unreadableFolders.size(), 1);
    // Taken down from the inside out: paths that long cannot be removed by name.
    for (int i = depth; i > 0; --i) {
        ::close(fds[std::size_t(i)]);
        ::unlinkat(fds[std::size_t(i - 1)], level.c_str(), AT_REMOVEDIR);
    }
    ::close(fds.front());
}
