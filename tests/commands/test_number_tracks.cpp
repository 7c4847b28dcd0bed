// Number Tracks: the numbers in the list's order, what is written, the undo.
#include "commands/test_cmdnames_fixtures.h"

#include "commands/NumberTracks.h"
#include "journal/Undo.h"
#include "journal/UndoJournal.h"
#include "tags/RawFrames.h"
#include "workspace/Columns.h"

#include <gtest/gtest.h>

namespace zr::test {
namespace {

using namespace cmdnames;

TEST(NumberTracks, NumbersFollowTheOrderFromTheStartWithinEachGroup)
{
    // The file of /m/b stands between those of /m/a, so a count per folder has to resume: the last
    // path is number 3 of its folder, not 1.
    const QStringList paths = { "/m/a/1.mp3", "/m/a/2.mp3", "/m/b/1.mp3", "/m/a/3.mp3" };
    struct Case {
        int start;
        bool total, perFolder;
        QStringList numbers;
    };
    // With start 5 and totals per folder, the three files of /m/a end at 5 + 3 - 1 = 7, and the
    // single one of /m/b gives 5/5.
    const Case cases[] = {
        { 1, false, false, { "1", "2", "3", "4" } }, { 1, true, false, { "1/4", "2/4", "3/4", "4/4" } },
        { 1, false, true, { "1", "2", "1", "3" } }, { 1, true, true, { "1/3", "2/3", "1/1", "3/3" } },
        // From another start the total is the last number.
        { 5, true, true, { "5/7", "6/7", "5/5", "7/7" } },
        { 0, false, false, { "1", "2", "3", "4" } }, // numbers start at 1 at least
    };
    for (const Case& c : cases) {
        NumberTracksRequest r;
        r.start = c.start;
        r.withTotal = c.total;
        r.perFolder = c.perFolder;
        EXPECT_EQ(trackNumbers(paths, r), c.numbers) << c.start << c.total << c.perFolder;
    }
}

// The ID3v2 frames of a file but its track, byte for byte.
QList<QByteArray> framesBut(const QString& path, const QByteArray& id)
{
    const QByteArray bytes = readAll(path);
    QList<QByteArray> out;
    const auto frames = rawFrames(bytes);
    // A marker instead of an empty list, so that a file that lost its tag differs from one whose
    // only frame is the track.
    if (!frames)
        return { "<no tag>" };
    for (const RawFrame& f : *frames)
        if (f.id != id)
            out << bytes.mid(f.offset, f.length);
    return out;
}

TEST(NumberTracks, WritesOnlyTheTrackInTheListsOrderAndIsUndone)
{
    TempDir state;
    // Declared before the library, whose workspace gets a pointer to it: locals are destroyed in
    // reverse order, so the journal outlives its user.
    journal::UndoJournal undo(state.path(), 512ll << 20);
    Library lib;
    lib.ws.setUndoJournal(&undo);
    Tags t = tagged("Artist", "Song", "Album");
    // The old number 9 must be replaced, not joined by a second one. The picture frame's header
    // needs its explicit length of 13, because it starts with a zero byte and would otherwise be
    // read as an empty string.
    t.v2 << FrameLayout { "TRCK", textBody(QStringLiteral("9")) }
         << FrameLayout { "APIC", QByteArray("\0image/png\0\x03\0", 13) + QByteArray(3000, 'p') };
    for (const char* name : { "c.mp3", "a.mp3", "b.mp3" })
        lib.add(QString::fromLatin1(name), t);
    lib.loadAndSelect(ListKind::V2);
    // By title descending would be the same for all: sort by name, descending.
    FileList& list = lib.list(ListKind::V2);
    // Names in descending order give c, b, a, so c.mp3 becomes 1/3; numbering in ascending order
    // would give that to a.mp3.
    list.setSortColumn(col::FileName, false);
    list.SortItems();
    list.SelectAllItems();
    // Taken before the command runs: the whole files to check the undo, the other frames to check
    // that only the track was written.
    QMap<QString, QByteArray> before;
    QMap<QString, QList<QByteArray>> others;
    for (const char* name : { "a.mp3", "b.mp3", "c.mp3" }) {
        before[name] = readAll(lib.path(name));
        others[name] = framesBut(lib.path(name), "TRCK");
    }

    NumberTracksRequest r;
    r.withTotal = true;
    const BatchResult result = NumberTracks(lib.ws, r);
    EXPECT_EQ(result.succeeded, 3);
    EXPECT_EQ(lib.fe.statusLines.value(lib.fe.statusLines.size() - 1),
        QStringLiteral("Status: Numbered Tracks 3 of 3 Files"));
    const QMap<QString, QString> expected { { "c.mp3", "1/3" }, { "b.mp3", "2/3" }, { "a.mp3", "3/3" } };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        EXPECT_EQ(list.cellText(lib.row(ListKind::V2, it.key()), col::Track), it.value()) << it.key().toStdString();
        EXPECT_EQ(framesBut(lib.path(it.key()), "TRCK"), others[it.key()]) << it.key().toStdString();
    }

    const journal::UndoResult u = journal::UndoBatch(undo, 0, false, lib.fe);
    EXPECT_EQ(u.restored, 3) << u.error.toStdString();
    // Whole files are compared, so a difference outside the frames, in padding or audio, would
    // show too.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(readAll(lib.path(it.key())), it.value()) << it.key().toStdString();
}

TEST(NumberTracks, AnId3v1NumberOver255FailsThatFileOnly)
{
    Library lib;
    lib.add(QStringLiteral("a.mp3"), tagged("A", "T"));
    lib.add(QStringLiteral("b.mp3"), tagged("A", "T"));
    lib.loadAndSelect(ListKind::V1);
    const QByteArray b = readAll(lib.path(QStringLiteral("b.mp3")));
    NumberTracksRequest r;
    r.list = ListKind::V1;
    // An ID3v1 track number is a single byte: a.mp3 gets 255, the last that fits, and b.mp3 would
    // need 256.
    r.start = 255;
    const BatchResult result = NumberTracks(lib.ws, r);
    EXPECT_EQ(result.succeeded, 1);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(lib.list(ListKind::V1).cellText(lib.row(ListKind::V1, QStringLiteral("a.mp3")), col::Track),
        QStringLiteral("255"));
    // The refused file must keep its bytes exactly, and its own status has to name the limit.
    EXPECT_EQ(readAll(lib.path(QStringLiteral("b.mp3"))), b);
    EXPECT_TRUE(lib.status(QStringLiteral("b.mp3")).contains(QStringLiteral("over 255")));
}

} // namespace
} // namespace zr::test
