/*
 * Exercises DeleteFiles against a private trash folder: the question it asks, the files it moves,
 * and how the rows of both lists follow. The fixture points the environment at a temporary home
 * before each test and restores it afterwards, so DeleteFiles must run between SetUp and TearDown.
 * A complete success removes the rows directly, while a refusal or a failed file makes a loaded
 * folder load again. Files that were loaded singly keep their rows on failure, with the error as
 * status.
 */
#include "test_cmdnames_fixtures.h"

#include "commands/DeleteFiles.h"

#include <QFile>
#include <cerrno>

using namespace zr;
using namespace zr::test;
using namespace zr::test::cmdnames;

namespace {

// A home folder of the test's own, on the same file system as the test
// files, so that the trash is $XDG_DATA_HOME/Trash there and nothing reaches
// the real one.
class TrashHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old values have to be read before the lines below overwrite them, since TearDown has
        // no other source for them.
        m_oldHome = qgetenv("HOME");
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.file(QStringLiteral("data"))));
    }
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        // A null value means that the variable was not set before the test, so it is removed
        // again; an empty value would not be the same state.
        if (m_oldData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldData);
    }
    // Names the trashed files in sorted order. The list is empty while the trash folder does not
    // exist yet, which the test of a refusal relies on.
    QStringList trashed() const
    {
        QStringList names = QDir(m_home.file(QStringLiteral("data/Trash/files"))).entryList(QDir::Files);
        names.sort();
        return names;
    }

private:
    // Googletest builds a new fixture object for every test, so each one starts with an empty home
    // and an empty trash.
    TempDir m_home;
    QByteArray m_oldHome, m_oldData;
};

using CmdnamesDeleteFiles = TrashHome;

// Sorting takes the row order out of the comparison, so both lists can be checked against the same
// names although they are sorted differently.
QStringList paths(const FileList& list)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << nameOf(list.GetItemPath(r));
    out.sort();
    return out;
}

} // namespace

TEST_F(CmdnamesDeleteFiles, ConfirmedMovesTheSelectedFilesAndTheirRowsGoFromBothLists)
{
    Library lib;
    // The titles run against the file names, from "h" for 0.mp3 to "a" for 7.mp3. Removing the
    // same row numbers from both lists would therefore take the wrong files out of one.
    const QStringList titles { "h", "g", "f", "e", "d", "c", "b", "a" };
    for (int i = 0; i < 8; ++i)
        lib.add(QStringLiteral("%1.mp3").arg(i), tagged("Band", titles[i].toUtf8().constData()));
    lib.loadAndSelect();
    // The passive list in another order than the active one.
    lib.list(ListKind::V2).setSortColumn(col::Title, true);
    lib.list(ListKind::V2).SortItems();
    lib.list(ListKind::V1).selection().clear();
    // Rows 2 and 3 are neighbours and 7 is the last. Removing row 2 first would move 3.mp3 up to
    // row 2, so stale row numbers would hit other files.
    for (int row : { 2, 3, 7 })
        lib.list(ListKind::V1).selection().setSelected(row, true);

    const DeleteResult r = DeleteFiles(lib.ws, ListKind::V1);
    EXPECT_EQ(r.outcome, DeleteResult::Outcome::Done);
    EXPECT_EQ(r.trashed, 3);
    // Nothing failed, so the rows are taken out of the lists without reading the folder again.
    EXPECT_FALSE(r.reloaded);
    EXPECT_EQ(lib.fe.prompts, QStringList({ "Move 3 file(s) to the trash?" }));
    EXPECT_EQ(trashed(), QStringList({ "2.mp3", "3.mp3", "7.mp3" }));
    const QStringList left { "0.mp3", "1.mp3", "4.mp3", "5.mp3", "6.mp3" };
    EXPECT_EQ(lib.tree(), left);
    EXPECT_EQ(paths(lib.list(ListKind::V1)), left);
    EXPECT_EQ(paths(lib.list(ListKind::V2)), left);
    EXPECT_EQ(lib.fe.lastStatus(), "Status: 5 Files");
    // The selected rows are gone, and the selection must not pass to the rows that moved into
    // their places; -1 means no current item.
    for (ListKind kind : { ListKind::V1, ListKind::V2 }) {
        EXPECT_EQ(lib.list(kind).selection().count(), 0);
        EXPECT_EQ(lib.list(kind).currentItem(), -1);
    }
}

TEST_F(CmdnamesDeleteFiles, DecliningTouchesNoFileAndReloadsTheFolder)
{
    Library lib;
    lib.add("a.mp3", tagged("Band", "A"));
    lib.add("b.mp3", tagged("Band", "B"));
    lib.loadAndSelect(ListKind::V2);
    // Makes the recording front end answer the question with no.
    lib.fe.promptAnswer = false;
    const DeleteResult r = DeleteFiles(lib.ws, ListKind::V2);
    EXPECT_EQ(r.outcome, DeleteResult::Outcome::Declined);
    EXPECT_TRUE(r.reloaded);
    EXPECT_EQ(lib.tree(), QStringList({ "a.mp3", "b.mp3" }));
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_EQ(lib.list(ListKind::V2).rowCount(), 2);
    // Both rows were selected before the call, so an empty selection is a visible effect of the
    // reload.
    EXPECT_EQ(lib.list(ListKind::V2).selection().count(), 0);
    EXPECT_EQ(lib.fe.lastStatus(), "Status: 2 Files");
}

TEST_F(CmdnamesDeleteFiles, AFailureTrashesTheOthersAndReloadsSoTheListsMatchTheDisk)
{
    Library lib;
    for (const char* name : { "a.mp3", "b.mp3", "c.mp3", "d.mp3" })
        lib.add(name, tagged("Band", "x"));
    lib.loadAndSelect();
    lib.selectOnly(ListKind::V1, { "a.mp3", "b.mp3", "c.mp3" });
    // The file vanishes after its row was selected, so moving it fails while a.mp3 and c.mp3 can
    // still go.
    ASSERT_TRUE(QFile::remove(lib.path("b.mp3")));
    const DeleteResult r = DeleteFiles(lib.ws, ListKind::V1);
    EXPECT_EQ(r.outcome, DeleteResult::Outcome::Done);
    EXPECT_EQ(r.trashed, 2);
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_EQ(r.failures[0].path, lib.path("b.mp3"));
    EXPECT_EQ(r.failures[0].status.GetStatusText(), errorText(ENOENT));
    EXPECT_TRUE(r.reloaded);
    EXPECT_EQ(trashed(), QStringList({ "a.mp3", "c.mp3" }));
    // The reload reads the disk, where b.mp3 no longer exists, so the row of the failed file goes
    // as well and only the unselected d.mp3 is left.
    EXPECT_EQ(paths(lib.list(ListKind::V1)), QStringList({ "d.mp3" }));
    EXPECT_EQ(paths(lib.list(ListKind::V2)), QStringList({ "d.mp3" }));
}

TEST_F(CmdnamesDeleteFiles, FilesLoadedOneByOneAreNotReloaded)
{
    Library lib;
    const QString a = lib.add("a.mp3", tagged("Band", "A"));
    const QString b = lib.add("b.mp3", tagged("Band", "B"));
    // Loading by path instead of through OpenFolder leaves no folder to read again after a
    // failure.
    lib.ws.loadFiles({ a, b });
    lib.list(ListKind::V1).SelectAllItems();
    ASSERT_TRUE(QFile::remove(b));
    const DeleteResult r = DeleteFiles(lib.ws, ListKind::V1);
    EXPECT_FALSE(r.reloaded);
    EXPECT_EQ(r.trashed, 1);
    // The trashed file's row is gone, the failed one stays with its error.
    EXPECT_EQ(paths(lib.list(ListKind::V1)), QStringList({ "b.mp3" }));
    EXPECT_EQ(paths(lib.list(ListKind::V2)), QStringList({ "b.mp3" }));
    EXPECT_EQ(lib.status("b.mp3"), errorText(ENOENT));
    // The deletion ran from the ID3v1 list, yet the error has to show in the other list too.
    EXPECT_EQ(lib.status("b.mp3", ListKind::V2), errorText(ENOENT));
}

TEST_F(CmdnamesDeleteFiles, NothingSelectedOrBusyAsksNothing)
{
    Library lib;
    lib.add("a.mp3", tagged("Band", "A"));
    lib.loadAndSelect();
    lib.list(ListKind::V1).selection().clear();
    EXPECT_EQ(DeleteFiles(lib.ws, ListKind::V1).outcome, DeleteResult::Outcome::NothingSelected);
    EXPECT_EQ(lib.fe.messageTexts(), QStringList({ "No items were selected!\n" }));

    lib.list(ListKind::V1).SelectAllItems();
    // Taking the ready flag imitates another operation in progress. It is set again after the call
    // so that the workspace is left as it was found.
    ASSERT_TRUE(lib.ws.readyFlag().tryClear());
    EXPECT_EQ(DeleteFiles(lib.ws, ListKind::V1).outcome, DeleteResult::Outcome::Busy);
    lib.ws.readyFlag().set();
    // Covers both calls: neither the empty selection nor the busy workspace may get as far as the
    // question.
    EXPECT_TRUE(lib.fe.prompts.isEmpty());
    EXPECT_EQ(lib.tree(), QStringList({ "a.mp3" }));
}
