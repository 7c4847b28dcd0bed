/*
 * Checks the column tables and the row operations of the two file lists, V1 and V2, which a
 * Workspace keeps over one set of file records. Most tests build records with files(), hand them
 * to the workspace through adopt(), and often sort the lists differently. The same file then sits
 * at different rows, so a change made through one list must reach the other by file and not by row
 * number. Cell texts, searching, selection and removal of deleted rows are checked on that basis.
 */
#include "WorkspaceFixtures.h"

#include "batch/BatchFrame.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace zr;
using namespace zr::test;

namespace {

// Builds one record per path, in the order given, with a title derived from the file name:
// "/music/a.mp3" has its last slash at 6, so the title takes the text from 7 on and becomes "Title
// of a.mp3". A path without a slash gives -1 + 1 = 0 and uses the whole path.
std::vector<RecordInfo> files(std::initializer_list<const char*> paths)
{
    std::vector<RecordInfo> out;
    for (const char* p : paths) {
        RecordInfo s;
        s.path = QString::fromUtf8(p);
        s.title = QStringLiteral("Title of ") + s.path.mid(s.path.lastIndexOf(QLatin1Char('/')) + 1);
        out.push_back(s);
    }
    return out;
}

} // namespace

TEST(Columns, TablesHoldTheHeadersWidthsAndDefaults)
{
    const QStringList v1 = columnNames(ListKind::V1);
    const QStringList v2 = columnNames(ListKind::V2);
    ASSERT_EQ(v1.size(), 23);
    ASSERT_EQ(v2.size(), 25);
    // The lists agree on columns 0 to 21 only. Status is 22 in V1 but 24 in V2, where 22 and 23
    // are Lyrics and Picture, so a number above 21 means nothing without its list.
    EXPECT_EQ(v1.mid(0, 22), v2.mid(0, 22));
    EXPECT_EQ(v1.join(QLatin1Char(',')),
        QStringLiteral("FileName,Title,Artist,Album,Year,Comment,Track,Genre,FilePath,TagInfo,FileSize,HeaderPosition,"
                       "Length,MPEGVersion,Bitrate,Frequency,Mode,Frames,CRC,Copyright,Original,Emphasis,Status"));
    EXPECT_EQ(
        v2.mid(22), QStringList({ QStringLiteral("Lyrics"), QStringLiteral("Picture"), QStringLiteral("Status") }));
    // Column names are looked up without regard to case, and a name that the given list lacks
    // yields -1.
    EXPECT_EQ(columnByName(ListKind::V2, QStringLiteral("mpegversion")), 13);
    EXPECT_EQ(columnByName(ListKind::V1, QStringLiteral("Lyrics")), -1);
    EXPECT_EQ(defaultExportColumns(ListKind::V1).size(), 22);
    // The last exported V2 column is Picture, so Status at 24 is not at the end of the default
    // export.
    EXPECT_EQ(defaultExportColumns(ListKind::V2).last(), 23);
    // The order holds column numbers from left to right: FileName, then Status (22), then Title.
    EXPECT_EQ(defaultDisplayOrder(ListKind::V1).mid(0, 3), QList<int>({ 0, 22, 1 }));
    EXPECT_EQ(defaultDisplayOrder(ListKind::V2).last(), 23);
    // Q = 300: FileName 2Q, Year Q/4, MPEGVersion 2Q/3, Status Q/3.
    const auto t = columnTable(ListKind::V2);
    EXPECT_EQ(t[0].width.pixels(300), 600);
    EXPECT_EQ(t[4].width.pixels(300), 75);
    // Two thirds of 301 is 200.67, so this width checks that the fraction is dropped and not
    // rounded up to 201.
    EXPECT_EQ(t[13].width.pixels(301), 200);
    EXPECT_EQ(t[24].width.pixels(300), 100);
}

TEST(Rows, CellTextsOfBothLists)
{
    SilentFrontEnd fe;
    Workspace ws(fe);
    auto specs = files({ "/music/a.mp3" });
    // The tag, lyrics and picture flags are negative: 1 means absent and 0 means present. That is
    // why noLyrics = 0 shows "Yes" and noPicture = 1 shows "No" below.
    specs[0].v1NoTag = 1;
    specs[0].v2NoTag = 0;
    specs[0].noLyrics = 0;
    specs[0].noPicture = 1;
    specs[0].fileSize = 1234567;
    adopt(ws, specs);
    const FileList& v1 = ws.list(ListKind::V1);
    const FileList& v2 = ws.list(ListKind::V2);
    EXPECT_EQ(v1.cellText(0, col::FileName), QStringLiteral("a.mp3"));
    EXPECT_EQ(v1.cellText(0, col::FilePath), QStringLiteral("/music/a.mp3"));
    EXPECT_EQ(v1.cellText(0, col::TagInfo), QStringLiteral("No ID3v1.1 Tag"));
    EXPECT_EQ(v2.cellText(0, col::TagInfo), QStringLiteral("ID3v2.x Tag"));
    EXPECT_EQ(v1.cellText(0, col::FileSize), QStringLiteral("1,234,567 bytes"));
    EXPECT_EQ(v2.cellText(0, 22), QStringLiteral("Yes"));
    EXPECT_EQ(v2.cellText(0, 23), QStringLiteral("No"));
    EXPECT_EQ(v1.cellText(0, 22), QStringLiteral("OK"));
    EXPECT_EQ(v2.cellText(0, 24), QStringLiteral("OK"));
    // Column 23 exists in V2 but not in V1. A column outside the table gives an empty text, while
    // a row outside the list throws.
    EXPECT_EQ(v1.cellText(0, 23), QString());
    EXPECT_EQ(v1.cellText(0, -1), QString());
    EXPECT_THROW(v1.cellText(1, 0), std::invalid_argument);
    EXPECT_THROW(v1.cellText(-1, 0), std::invalid_argument);
    // GetItemPath treats -1 as "no row" and returns an empty path, unlike cellText, which throws
    // for it. Any row past the end, here 1 in a list of one, still throws.
    EXPECT_EQ(v1.GetItemPath(-1), QString());
    EXPECT_EQ(v1.GetItemPath(0), QStringLiteral("/music/a.mp3"));
    EXPECT_THROW(v1.GetItemPath(1), std::invalid_argument);
}

TEST(Rows, SetItemFieldChangesOnlyNameAndPathInBothLists)
{
    SilentFrontEnd fe;
    Workspace ws(fe);
    adopt(ws, files({ "/m/a.mp3", "/m/b.mp3" }));
    FileList& v1 = ws.list(ListKind::V1);
    FileList& v2 = ws.list(ListKind::V2);
    // Descending order puts a.mp3 at row 1 of V2 while it stays at row 0 of V1.
    v2.setSortColumn(col::FileName, false);
    v2.SortItems();
    v1.SetItemField(0, col::FilePath, QStringLiteral("/m/z.mp3"));
    v1.SetItemField(0, col::FileName, QStringLiteral("z.mp3"));
    v1.SetItemField(0, col::Title, QStringLiteral("ignored"));
    // Goes from row to file to row, the way to carry a position from one list to the other. The
    // result is still 1 after the rename: setting a field does not sort again, or z.mp3 would have
    // moved to row 0 of this descending list.
    const int other = v2.rowOfFile(v1.fileIndex(0));
    EXPECT_EQ(other, 1);
    EXPECT_EQ(v2.cellText(other, col::FileName), QStringLiteral("z.mp3"));
    EXPECT_EQ(v2.GetItemPath(other), QStringLiteral("/m/z.mp3"));
    // Only the path and the name can be set this way; the title written above is dropped without
    // an error.
    EXPECT_EQ(v1.cellText(0, col::Title), QStringLiteral("Title of a.mp3"));
}

TEST(Rows, StatusSetThroughOneListShowsInTheOtherWhateverTheirOrder)
{
    RecordingFrontEnd fe;
    Workspace ws(fe);
    adopt(ws, files({ "/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3" }));
    FileList& v1 = ws.list(ListKind::V1);
    FileList& v2 = ws.list(ListKind::V2);
    v1.setSortColumn(col::Title, true);
    v1.SortItems();
    v2.setSortColumn(col::FileName, false);
    v2.SortItems();
    BatchFrame frame(ws);
    frame.SetRowStatus(ListKind::V1, 1, CErrorStatus(2, 0)); // b.mp3
    // V2 runs d, c, b, a, so the file at row 1 of V1 is found at row 2 here.
    const int other = v2.FindRowByPath(QStringLiteral("/m/b.mp3"));
    EXPECT_EQ(other, 2);
    // Status is column 24 in V2 and 22 in V1; both cells must show the same text for the one file.
    EXPECT_EQ(v2.cellText(other, 24), v1.cellText(1, 22));
    EXPECT_TRUE(v2.cellText(other, 24).startsWith(QLatin1String("ERROR: ")));
    for (int r = 0; r < 4; ++r) {
        if (r != other) {
            EXPECT_EQ(v2.cellText(r, 24), QStringLiteral("OK"));
        }
    }
    // Row 4 is one past the last of four rows, and setting a status there throws.
    EXPECT_THROW(frame.SetRowStatus(ListKind::V2, 4, CErrorStatus()), std::invalid_argument);
}

TEST(Rows, FindSearchesExactThenByPrefixAndWraps)
{
    SilentFrontEnd fe;
    Workspace ws(fe);
    adopt(ws, files({ "/m/Abc.mp3", "/m/abd.mp3", "/m/b.mp3", "/m/abc.mp3" }));
    const FileList& list = ws.list(ListKind::V1);
    // The rows below depend on this order. Names sort without regard to case, and the equal pair
    // Abc.mp3 and abc.mp3 keeps the order in which the files were given.
    ASSERT_EQ(columnTexts(list, col::FileName),
        QStringList({ QStringLiteral("Abc.mp3"), QStringLiteral("abc.mp3"), QStringLiteral("abd.mp3"),
            QStringLiteral("b.mp3") }));
    using F = FileList::FindMode;
    // The search begins at row start, that row included, and goes round the list. In Exact mode
    // the exact search covers the whole list before prefixes are tried: "Abc.mp3" from row 1 gives
    // 0, although row 1, abc.mp3, would already match as a prefix in any case.
    struct Case {
        const char* text;
        int start;
        F mode;
        int row;
    } cases[] = {
        { "abc.mp3", 0, F::Exact, 1 },                            // case-sensitive exact
        { "Abc.mp3", 1, F::Exact, 0 },                            // wraps to the start
        { "/m/b.mp3", 0, F::Exact, 3 },                           // the full path matches too
        { "ABD", 0, F::Exact, 2 },                                // no exact match: prefix, any case
        { "ab", 1, F::Partial, 1 },                               // prefix from the start row
        { "ab", 3, F::Partial, 0 },                               // ... wrapping
        { "abc.mp3", 0, F::Partial, 0 },                          // partial ignores case
        { "zzz", 0, F::Exact, -1 }, { "b.mp3", 99, F::Exact, 3 }, // a start outside the list starts at 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.findItem(QString::fromUtf8(c.text), c.start, c.mode), c.row) << c.text << " from " << c.start;
}

TEST(Rows, FindRowByPathTellsEqualNamesApart)
{
    SilentFrontEnd fe;
    Workspace ws(fe);
    adopt(ws, files({ "/m/one/song.mp3", "/m/two/song.mp3", "/m/SONG.MP3", "/m/other.mp3" }));
    FileList& v1 = ws.list(ListKind::V1);
    FileList& v2 = ws.list(ListKind::V2);
    // Puts V2 in an order of its own, so that the lookup is tried on two different arrangements of
    // the same files.
    v2.setSortColumn(col::FilePath, false);
    v2.SortItems();
    for (const FileList* list : { &v1, &v2 }) {
        for (const char* p : { "/m/one/song.mp3", "/m/two/song.mp3", "/m/SONG.MP3", "/m/other.mp3" }) {
            const int row = list->FindRowByPath(QString::fromUtf8(p));
            // Stops the test on a miss, as GetItemPath would only return an empty path for -1.
            ASSERT_GE(row, 0) << p;
            EXPECT_EQ(list->GetItemPath(row), QString::fromUtf8(p));
        }
        EXPECT_EQ(list->FindRowByPath(QStringLiteral("/m/three/song.mp3")), -1);
        // Paths are compared case-sensitively and as a whole, so a different case in the name
        // alone is a miss, and so is an empty path.
        EXPECT_EQ(list->FindRowByPath(QStringLiteral("/m/one/Song.mp3")), -1);
        EXPECT_EQ(list->FindRowByPath(QString()), -1);
    }
}

TEST(Rows, SelectAllAndInvert)
{
    SilentFrontEnd fe;
    Workspace ws(fe);
    adopt(ws, files({ "/m/a.mp3", "/m/b.mp3", "/m/c.mp3" }));
    FileList& list = ws.list(ListKind::V1);

    // The result tells the caller whether the current item changed: true when row 0 became
    // current, false when a selection was already there and the current item stays where it was.
    EXPECT_TRUE(list.SelectAllItems()); // nothing was selected: row 0 is shown
    EXPECT_EQ(list.currentItem(), 0);
    EXPECT_EQ(list.selection().count(), 3);
    list.setCurrentItem(2);
    EXPECT_FALSE(list.SelectAllItems()); // a selection existed: editors stay
    EXPECT_EQ(list.currentItem(), 2);

    // Inverting a full selection leaves nothing selected, so there is no current item either.
    EXPECT_TRUE(list.InvertSelection()); // everything was selected
    EXPECT_EQ(list.selection().count(), 0);
    EXPECT_EQ(list.currentItem(), -1);

    list.selection().setSelected(0, true);
    // With row 0 selected, inverting selects rows 1 and 2, and the first of them becomes the
    // current item.
    list.InvertSelection();
    EXPECT_EQ(list.selection().rows(), QList<int>({ 1, 2 }));
    EXPECT_EQ(list.currentItem(), 1);
    // Notifications must be on again once these bulk changes are done.
    EXPECT_TRUE(list.notifyEnabled());

    // An empty list has no row 0 to show, so selecting all reports false and the current item
    // stays -1.
    Workspace empty(fe);
    EXPECT_FALSE(empty.list(ListKind::V1).SelectAllItems());
    EXPECT_EQ(empty.list(ListKind::V1).currentItem(), -1);
}

TEST(Rows, DeletedFilesLeaveBothListsWhateverTheirOrder)
{
    RecordingFrontEnd fe;
    Workspace ws(fe);
    adopt(
        ws, files({ "/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3", "/m/e.mp3", "/m/f.mp3", "/m/g.mp3", "/m/h.mp3" }));
    FileList& v1 = ws.list(ListKind::V1);
    FileList& v2 = ws.list(ListKind::V2);
    v2.setSortColumn(col::FileName, false); // h, g, f, ...
    v2.SortItems();

    // The second round works on what the first one left. Through V2, rows 2, 3 and 7 are f, e and
    // a, leaving b, c, d, g and h. Through V1, rows 2 and 3 are then d and g, leaving b, c and h.
    for (ListKind active : { ListKind::V2, ListKind::V1 }) {
        FileList& list = ws.list(active);
        // Taken from V1 in both rounds, since V1 is in ascending order and can be compared
        // directly with what remains.
        QStringList expectedRemaining = columnTexts(v1, col::FileName);
        QList<int> rows;
        for (int r : { 2, 3, 7 }) {
            // Only five rows are left in the second round, so row 7 no longer exists and reading
            // it would throw.
            if (r >= list.rowCount())
                continue;
            rows << r;
            // Row numbers belong to the active list, so the name is read from that list before any
            // row is removed.
            expectedRemaining.removeAll(list.cellText(r, col::FileName));
            list.selection().setSelected(r, true);
        }
        list.setCurrentItem(rows.first());
        const int left = ws.removeDeletedRows(active, rows);
        EXPECT_EQ(left, expectedRemaining.size());
        EXPECT_EQ(columnTexts(v1, col::FileName), expectedRemaining);
        QStringList v2Names = columnTexts(v2, col::FileName);
        std::sort(v2Names.begin(), v2Names.end(), std::greater<QString>());
        EXPECT_EQ(columnTexts(v2, col::FileName), v2Names); // still descending
        QStringList v2Sorted = v2Names;
        std::sort(v2Sorted.begin(), v2Sorted.end());
        EXPECT_EQ(v2Sorted, expectedRemaining);
        EXPECT_EQ(fe.lastStatus(), QStringLiteral("Status: %1 Files").arg(left));
        for (const FileList* l : { &v1, &v2 }) {
            // Removal clears the selection and the current item in both lists, not just in the one
            // it was asked through.
            EXPECT_EQ(l->selection().count(), 0);
            EXPECT_EQ(l->currentItem(), -1);
            EXPECT_TRUE(l->notifyEnabled());
            // The mapping from row to file and back must be rebuilt after the removal, or a lookup
            // from the other list would land on an old row.
            for (int r = 0; r < l->rowCount(); ++r)
                EXPECT_EQ(l->rowOfFile(l->fileIndex(r)), r);
        }
    }
    // The records stay until the next load.
    EXPECT_EQ(ws.files().size(), 8);
}
