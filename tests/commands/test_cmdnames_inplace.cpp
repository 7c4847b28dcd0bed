/*
 * Checks RenameRowInPlace, which gives the file of one row a new name and reports success as a
 * bool. Each case looks at three places that have to agree: the folder on disk, the name and path
 * in both lists, and the status text. A failed edit must leave the first two alone and put its
 * reason in the status, which the next successful edit sets back to "OK".
 */
#include "test_cmdnames_fixtures.h"

#include "commands/RenameCommands.h"
#include "platform/FileException.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

using namespace zr;
using namespace zr::test;
using namespace zr::test::cmdnames;

TEST(CmdnamesRenameRowInPlace, RenamesTheFileAndBothRowsFollow)
{
    for (ListKind kind : { ListKind::V1, ListKind::V2 }) {
        Library lib;
        lib.add("a.mp3", tagged("Band", "Song"));
        const QString readOnly = lib.add("b.mp3", tagged("Band", "Other"));
        ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
        lib.loadAndSelect(kind);
        // The row is looked up in the list under test, because a row number is only valid for the
        // list it came from.
        EXPECT_TRUE(RenameRowInPlace(lib.ws, kind, lib.row(kind, "b.mp3"), "New name.mp3"));
        EXPECT_EQ(lib.tree(), QStringList({ "New name.mp3", "a.mp3" }));
        lib.expectRowsShow("New name.mp3");
        EXPECT_EQ(lib.status("New name.mp3"), "OK");
        // The file was made writable for the owner first.
        EXPECT_TRUE(QFile::permissions(lib.path("New name.mp3")) & QFileDevice::WriteOwner);
    }
}

TEST(CmdnamesRenameRowInPlace, ALetterCaseChangeAloneWorks)
{
    Library lib;
    lib.add("song.mp3", tagged("Band", "Song"));
    lib.loadAndSelect();
    // The new name differs from the old one only in case, so the file must not be taken for
    // another file already in the way.
    EXPECT_TRUE(RenameRowInPlace(lib.ws, ListKind::V1, 0, "SONG.mp3"));
    EXPECT_EQ(lib.tree(), QStringList({ "SONG.mp3" }));
    lib.expectRowsShow("SONG.mp3");
}

TEST(CmdnamesRenameRowInPlace, FailuresKeepTheNameAndLandInTheStatus)
{
    struct Case {
        const char* name;
        QString expectedStatus;
    };
    // Names refused for their form get the sentence for BadPath, while a clash with an existing
    // file gets the system's error text.
    const QString badPath = QStringLiteral("ERROR: ") + causeSentence(FileCause::BadPath);
    const Case cases[] = {
        { "b.mp3", errorText(EEXIST) }, // another file has that name
        { "", badPath },                // nothing typed
        { "..", badPath },              // not a file name
        { "sub/a.mp3", badPath },       // an edit renames, it never moves
        { "../a.mp3", badPath },
    };
    for (const Case& c : cases) {
        Library lib;
        lib.add("a.mp3", tagged("Band", "Song"));
        lib.add("b.mp3", tagged("Band", "Other"));
        // Makes the folder "sub" exist, so "sub/a.mp3" is a reachable target and can only fail
        // because the name contains a folder.
        lib.dir.write("sub/keep", "x");
        const QByteArray bBytes = readAll(lib.path("b.mp3"));
        lib.loadAndSelect();
        const int row = lib.row(ListKind::V1, "a.mp3");
        EXPECT_FALSE(RenameRowInPlace(lib.ws, ListKind::V1, row, QString::fromUtf8(c.name))) << c.name;
        EXPECT_EQ(lib.tree(), QStringList({ "a.mp3", "b.mp3", "sub/", "sub/keep" })) << c.name;
        // A plain POSIX rename replaces an existing target without a word, so the bytes of b.mp3
        // are checked and not just its name.
        EXPECT_EQ(readAll(lib.path("b.mp3")), bBytes);
        EXPECT_EQ(lib.status("a.mp3"), c.expectedStatus) << c.name;
        EXPECT_EQ(lib.status("a.mp3", ListKind::V2), c.expectedStatus) << c.name;
        lib.expectRowsShow("a.mp3");

        // The next edit starts from "OK" again.
        EXPECT_TRUE(RenameRowInPlace(lib.ws, ListKind::V1, row, "c.mp3"));
        EXPECT_EQ(lib.status("c.mp3"), "OK");
    }
}

TEST(CmdnamesRenameRowInPlace, AFileRemovedAfterLoadingOrNoRow)
{
    Library lib;
    lib.add("a.mp3", tagged("Band", "Song"));
    lib.loadAndSelect();
    ASSERT_TRUE(QFile::remove(lib.path("a.mp3")));
    EXPECT_FALSE(RenameRowInPlace(lib.ws, ListKind::V1, 0, "b.mp3"));
    EXPECT_EQ(lib.status("a.mp3"), errorText(ENOENT));
    // The list has one row, number 0, so -1 and 1 lie just outside on either side; both must be
    // refused without touching a row.
    EXPECT_FALSE(RenameRowInPlace(lib.ws, ListKind::V1, -1, "b.mp3"));
    EXPECT_FALSE(RenameRowInPlace(lib.ws, ListKind::V1, 1, "b.mp3"));
}
