/*
 * Checks how a FileList orders its rows: the comparison rule of each kind of column, the handling
 * of ties and of invalid columns, and what happens to the selection and the current item. Tests
 * adopt records into a Workspace, set a sort column and direction, sort, and read the file names
 * or years back in row order. SortItems carries the selection along with the files, while a header
 * click narrows it to the current file.
 */
#include "WorkspaceFixtures.h"

#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// Rows of `list` after sorting by `column`, each shown by `shownColumn`.
QStringList sortedBy(Workspace& ws, ListKind kind, int column, bool ascending, int shownColumn)
{
    // The sort column and direction stay set on the list, and the rows stay in the new order for
    // whatever the test does next.
    FileList& list = ws.list(kind);
    list.setSortColumn(column, ascending);
    list.SortItems();
    return columnTexts(list, shownColumn);
}

QStringList names(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

} // namespace

TEST(Sort, EveryRuleOrdersAsItsColumnSays)
{
    // One sorting rule: the records, the list and column to sort by, and the file names expected
    // from top to bottom.
    struct Case {
        const char* what;
        std::vector<RecordInfo> files;
        ListKind list;
        int column;
        QStringList ascending; // file names, in order
    };
    // A record with nothing but a path, so that the case sets just the fields its rule looks at.
    auto file = [](const char* path) {
        RecordInfo s;
        s.path = QString::fromUtf8(path);
        return s;
    };
    // Takes any callable that changes the record in place, which lets each row of the table set
    // different fields.
    auto with = [&](const char* path, auto set) {
        RecordInfo s = file(path);
        set(s);
        return s;
    };
    // Each expected order differs from the order by file name that adopt() leaves, so a sort that
    // did nothing would fail. In the year case "abc" comes before "9", as a text without a number
    // would if it counted as 0. For the file sizes, a text comparison would put "1,234,567 bytes"
    // first instead of last.
    const Case cases[] = {
        { "text ignores case",
            { with("/m/1.mp3", [](RecordInfo& s) { s.title = "beta"; }),
                with("/m/2.mp3", [](RecordInfo& s) { s.title = "Alpha"; }),
                with("/m/3.mp3", [](RecordInfo& s) { s.title = "Gamma"; }) },
            ListKind::V1, col::Title, names({ "2.mp3", "1.mp3", "3.mp3" }) },
        { "year as a number",
            { with("/m/a.mp3", [](RecordInfo& s) { s.year = "2001"; }),
                with("/m/b.mp3", [](RecordInfo& s) { s.year = "9"; }),
                with("/m/c.mp3", [](RecordInfo& s) { s.year = "10"; }),
                with("/m/d.mp3", [](RecordInfo& s) { s.year = "abc"; }) },
            ListKind::V1, col::Year, names({ "d.mp3", "b.mp3", "c.mp3", "a.mp3" }) },
        { "track as a number, number/total too",
            { with("/m/a.mp3", [](RecordInfo& s) { s.track = "10/12"; }),
                with("/m/b.mp3", [](RecordInfo& s) { s.track = " 2"; }) },
            ListKind::V2, col::Track, names({ "b.mp3", "a.mp3" }) },
        { "artist, then album, then title",
            { with("/m/a.mp3",
                  [](RecordInfo& s) {
                      // Artist X is shared by a, b and c, so the album decides next, and B puts
                      // this file after both files of album A.
                      s.artist = "X";
                      s.album = "B";
                      s.title = "1";
                  }),
                with("/m/b.mp3",
                    [](RecordInfo& s) {
                        s.artist = "X";
                        s.album = "A";
                        // Files b and c agree on artist and album; only the title, 2 against 1,
                        // puts b after c.
                        s.title = "2";
                    }),
                with("/m/c.mp3",
                    [](RecordInfo& s) {
                        s.artist = "X";
                        s.album = "A";
                        s.title = "1";
                    }),
                with("/m/d.mp3",
                    [](RecordInfo& s) {
                        // A lower-case w comes before X only if case is ignored. The high album
                        // and title values show that neither is looked at before the artist.
                        s.artist = "w";
                        s.album = "Z";
                        s.title = "9";
                    }) },
            ListKind::V1, col::Artist, names({ "d.mp3", "c.mp3", "b.mp3", "a.mp3" }) },
        { "album, then track as a number",
            { with("/m/a.mp3",
                  [](RecordInfo& s) {
                      s.album = "Disc";
                      // As text "10" would come before "2"; compared as numbers, track 2 comes
                      // first within the album.
                      s.track = "10";
                  }),
                with("/m/b.mp3",
                    [](RecordInfo& s) {
                        s.album = "Disc";
                        s.track = "2";
                    }),
                with("/m/c.mp3",
                    [](RecordInfo& s) {
                        s.album = "Another";
                        // The high track number must not matter, because the album name is
                        // compared first and "Another" comes before "Disc".
                        s.track = "99";
                    }) },
            ListKind::V1, col::Album, names({ "c.mp3", "b.mp3", "a.mp3" }) },
        { "folder, then file name", { file("/m/z/a.mp3"), file("/m/b.mp3"), file("/m/Y/c.mp3"), file("/m/a.mp3") },
            ListKind::V1, col::FilePath, names({ "a.mp3", "b.mp3", "c.mp3", "a.mp3" }) },
        { "file size as a number despite the separators",
            { with("/m/a.mp3", [](RecordInfo& s) { s.fileSize = 1234567; }),
                with("/m/b.mp3", [](RecordInfo& s) { s.fileSize = 987654; }),
                with("/m/c.mp3", [](RecordInfo& s) { s.fileSize = 12; }) },
            ListKind::V1, col::FileSize, names({ "c.mp3", "b.mp3", "a.mp3" }) },
        { "header position as a number",
            { with("/m/a.mp3", [](RecordInfo& s) { s.headerPosition = 2048; }),
                with("/m/b.mp3", [](RecordInfo& s) { s.headerPosition = 417; }) },
            ListKind::V1, 11, names({ "b.mp3", "a.mp3" }) },
        { "tagged files first",
            { with("/m/a.mp3", [](RecordInfo& s) { s.v1NoTag = 1; }),
                with("/m/b.mp3", [](RecordInfo& s) { s.v1NoTag = 0; }) },
            ListKind::V1, col::TagInfo, names({ "b.mp3", "a.mp3" }) },
        { "files with lyrics first",
            { with("/m/a.mp3", [](RecordInfo& s) { s.noLyrics = 1; }),
                with("/m/b.mp3", [](RecordInfo& s) { s.noLyrics = 0; }) },
            ListKind::V2, 22, names({ "b.mp3", "a.mp3" }) },
        { "files with a picture first",
            { with("/m/a.mp3", [](RecordInfo& s) { s.noPicture = 1; }),
                with("/m/b.mp3", [](RecordInfo& s) { s.noPicture = 0; }) },
            ListKind::V2, 23, names({ "b.mp3", "a.mp3" }) },
        { "length compares as text: an hour sorts before minutes",
            { with("/m/a.mp3", [](RecordInfo& s) { s.lengthSeconds = 180; }),
                with("/m/b.mp3", [](RecordInfo& s) { s.lengthSeconds = 3600; }) },
            ListKind::V1, 12, names({ "b.mp3", "a.mp3" }) },
        { "frequency compares as text: 8000 Hz after 48000 Hz",
            { with("/m/a.mp3", [](RecordInfo& s) { s.sampleRate = 8000; }),
                with("/m/b.mp3", [](RecordInfo& s) { s.sampleRate = 48000; }) },
            ListKind::V1, 15, names({ "b.mp3", "a.mp3" }) },
    };
    for (const Case& c : cases) {
        // Each case gets a new workspace, so no sort column or row order carries over from the
        // case before.
        SilentFrontEnd fe;
        Workspace ws(fe);
        adopt(ws, c.files);
        EXPECT_EQ(sortedBy(ws, c.list, c.column, true, col::FileName), c.ascending) << c.what;
        // A plain reversal is the right expectation only because no two files of a case compare
        // equal. Equal rows would keep their order in both directions.
        QStringList reversed(c.ascending.rbegin(), c.ascending.rend());
        EXPECT_EQ(sortedBy(ws, c.list, c.column, false, col::FileName), reversed) << c.what << " (descending)";
    }
}

TEST(Sort, ColumnOutsideTheTableKeepsTheOrder)
{
    SilentFrontEnd fe;
    Workspace ws(fe);
    RecordInfo a, b, c;
    a.path = QStringLiteral("/m/c.mp3");
    b.path = QStringLiteral("/m/a.mp3");
    c.path = QStringLiteral("/m/b.mp3");
    adopt(ws, { a, b, c });
    const QStringList before = columnTexts(ws.list(ListKind::V1), col::FileName);
    // V1 has columns 0 to 22, so 23 is the first number past its table, although it is a valid
    // column in V2.
    for (int column : { -1, 23, 99 })
        EXPECT_EQ(sortedBy(ws, ListKind::V1, column, true, col::FileName), before);
}

TEST(Sort, EqualRowsKeepTheirOrder)
{
    SilentFrontEnd fe;
    Workspace ws(fe);
    std::vector<RecordInfo> files;
    for (const char* p : { "/m/d.mp3", "/m/a.mp3", "/m/c.mp3", "/m/b.mp3" }) {
        RecordInfo s;
        s.path = QString::fromUtf8(p);
        s.genre = QStringLiteral("Rock");
        files.push_back(s);
    }
    adopt(ws, files); // sorted by name after the load
    EXPECT_EQ(
        sortedBy(ws, ListKind::V1, col::Genre, true, col::FileName), names({ "a.mp3", "b.mp3", "c.mp3", "d.mp3" }));
    // Descending order turns the comparison round, not the finished list: four equal genres stay
    // a, b, c, d, where reversing the rows would give d, c, b, a.
    EXPECT_EQ(
        sortedBy(ws, ListKind::V1, col::Genre, false, col::FileName), names({ "a.mp3", "b.mp3", "c.mp3", "d.mp3" }));
}

TEST(Sort, HeaderClickFlipsAndKeepsOnlyTheCurrentFileSelected)
{
    SilentFrontEnd fe;
    Workspace ws(fe);
    std::vector<RecordInfo> files;
    for (int i = 0; i < 4; ++i) {
        RecordInfo s;
        s.path = QStringLiteral("/m/%1.mp3").arg(i);
        // Gives the years 2000, 2003, 2002 and 2001 for files 0 to 3, so the order by year differs
        // from the order by name.
        s.year = QString::number(2000 + (i * 7) % 4);
        files.push_back(s);
    }
    adopt(ws, files);
    FileList& list = ws.list(ListKind::V1);
    list.selection().setSelected(1, true);
    list.selection().setSelected(2, true);
    // Two rows are selected but only this one is current, and the current file is the one that the
    // header click keeps.
    list.setCurrentItem(2); // "2.mp3"

    // The first click on a new column sorts ascending. The call returns the row where the current
    // file ended up, which is then both the current item and the only selected row.
    const int found = list.sortByHeaderClick(col::Year);
    EXPECT_TRUE(list.sortAscending());
    EXPECT_EQ(list.cellText(found, col::FileName), QStringLiteral("2.mp3"));
    EXPECT_EQ(list.currentItem(), found);
    EXPECT_EQ(list.selection().rows(), QList<int>({ found }));
    EXPECT_EQ(columnTexts(list, col::Year), names({ "2000", "2001", "2002", "2003" }));

    // A second click on the same column flips the direction.
    list.sortByHeaderClick(col::Year);
    EXPECT_FALSE(list.sortAscending());
    EXPECT_EQ(columnTexts(list, col::Year), names({ "2003", "2002", "2001", "2000" }));
    // Changing to another column starts again in ascending order, even though the last sort was
    // descending.
    list.sortByHeaderClick(col::Title);
    EXPECT_TRUE(list.sortAscending());

    list.setCurrentItem(-1);
    // Without a current file there is nothing to keep: the call returns -1 and leaves the
    // selection empty. Notifications must still be on afterwards.
    EXPECT_EQ(list.sortByHeaderClick(col::Year), -1);
    EXPECT_EQ(list.selection().count(), 0);
    EXPECT_TRUE(list.notifyEnabled());
}

TEST(Sort, SelectionAndCurrentItemFollowTheirFiles)
{
    SilentFrontEnd fe;
    Workspace ws(fe);
    std::vector<RecordInfo> files;
    for (const char* p : { "/m/a.mp3", "/m/b.mp3", "/m/c.mp3" }) {
        RecordInfo s;
        s.path = QString::fromUtf8(p);
        files.push_back(s);
    }
    adopt(ws, files);
    FileList& list = ws.list(ListKind::V1);
    list.selection().setSelected(0, true); // a.mp3
    list.setCurrentItem(1);                // b.mp3
    // Called for its sorting alone. The order becomes c, b, a, so the selection made at row 0 for
    // a.mp3 must now be found at row 2.
    sortedBy(ws, ListKind::V1, col::FileName, false, col::FileName);
    EXPECT_EQ(list.selection().rows(), QList<int>({ 2 }));
    // The current item is checked by file name, because it belongs to a file and not to a row
    // number. It is also independent of the selection, which is on a.mp3.
    EXPECT_EQ(list.cellText(list.currentItem(), col::FileName), QStringLiteral("b.mp3"));
}
