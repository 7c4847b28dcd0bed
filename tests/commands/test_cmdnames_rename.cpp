/*
 * Runs RenameFiles and CreateDirectories on real files and checks the folder tree, the rows, the
 * status line and the messages shown. A test adds tagged files to a Library, loads and selects
 * them, and passes a request from byFilename or byFolders, each of which ticks one box. Failures
 * come from real obstacles such as a taken name, a removed file or a plain file in a folder's
 * place; a fault hook steps in only when the tests run as root. A failure has to stay with its own
 * row while the rest of the batch goes on.
 */
#include "test_cmdnames_fixtures.h"

#include "commands/RenameCommands.h"
#include "platform/FaultInjection.h"
#include "platform/FileException.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

using namespace zr;
using namespace zr::test;
using namespace zr::test::cmdnames;

namespace {

// Ticks the filename box alone, so files stay in their folders. A test that needs both boxes adds
// the directory format to the returned request.
RenameRequest byFilename(const QString& format, TagPart part = TagPart::Id3v1)
{
    RenameRequest r;
    r.part = part;
    r.useFileFormat = true;
    r.fileFormat = fileFormat(format);
    return r;
}

// Ticks the directory box alone, so files keep their names and only move.
RenameRequest byFolders(const QString& format, TagPart part = TagPart::Id3v1)
{
    RenameRequest r;
    r.part = part;
    r.useDirFormat = true;
    r.dirFormat = dirFormat(format);
    return r;
}

} // namespace

TEST(CmdnamesRenameFiles, FilenameFormatRenamesEveryFileAndBothListsFollow)
{
    Library lib;
    lib.add("a.mp3", tagged("Band", "Song"));
    lib.add("b.mp3", tagged("Other", "Tune"));
    lib.loadAndSelect();
    const RenameResult r = RenameFiles(lib.ws, byFilename("<Artist> - <Title>"));
    EXPECT_TRUE(r.ran);
    EXPECT_FALSE(r.editInPlace);
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(lib.tree(), QStringList({ "Band - Song.mp3", "Other - Tune.mp3" }));
    lib.expectRowsShow("Band - Song.mp3");
    lib.expectRowsShow("Other - Tune.mp3");
    EXPECT_EQ(lib.status("Band - Song.mp3"), "OK");
    EXPECT_EQ(lib.fe.lastStatus(), "Status: Renamed using Filename Format 2 of 2 Files");
}

TEST(CmdnamesRenameFiles, ThePartChoosesTheRecordsNamesAreBuiltFrom)
{
    struct Case {
        TagPart part;
        const char* expected;
    };
    // The file carries different names in its two tags, so the new filename tells which one was
    // read. Picture has no artist or title of its own and uses the ID3v2 texts.
    for (const Case& c : { Case { TagPart::Id3v1, "V1 Band - V1 Song.mp3" },
             Case { TagPart::Id3v2, "V2 Band - V2 Song.mp3" }, Case { TagPart::Picture, "V2 Band - V2 Song.mp3" } }) {
        Library lib;
        Tags t = tagged("V1 Band", "V1 Song");
        t.v2 = { { "TPE1", textBody(QStringLiteral("V2 Band")) }, { "TIT2", textBody(QStringLiteral("V2 Song")) } };
        lib.add("a.mp3", t);
        // The selection must be made in the list the part belongs to, as that is the list the
        // command takes its rows from.
        lib.loadAndSelect(listOf(c.part));
        RenameFiles(lib.ws, byFilename("<Artist> - <Title>", c.part));
        EXPECT_EQ(lib.tree(), QStringList({ c.expected })) << int(c.part);
    }
}

TEST(CmdnamesRenameFiles, BitrateAndModeComeFromTheRow)
{
    Library lib;
    lib.add("a.mp3", tagged("Band", "Song"));
    lib.loadAndSelect();
    // The expected bitrate and mode are taken from the loaded row before the rename, so the test
    // does not depend on how the fixture's audio is encoded.
    const LoadedFile& f = lib.list(ListKind::V1).fileAt(0);
    const QString expected = QStringLiteral("Band - Song - %1 - %2.mp3")
                                 .arg(f.mpeg.text(structszMpgHeader::Bitrate), f.mpeg.text(structszMpgHeader::Mode));
    RenameRequest request = byFilename("<Artist> - <Title>");
    request.options.appendBitrate = true;
    request.options.appendMode = true;
    RenameFiles(lib.ws, request);
    EXPECT_EQ(lib.tree(), QStringList({ expected }));
}

TEST(CmdnamesRenameFiles, ACollisionFailsThatRowAndTouchesNeitherFile)
{
    Library lib;
    lib.add("a.mp3", tagged("Band", "Song"));
    // The extra album makes the bytes of b.mp3 differ from those of a.mp3, so the comparison below
    // would notice one file replacing the other.
    lib.add("b.mp3", tagged("Band", "Song", "Other album"));
    lib.add("c.mp3", tagged("Third", "One"));
    const QByteArray bBytes = readAll(lib.path("b.mp3"));
    lib.loadAndSelect();
    const RenameResult r = RenameFiles(lib.ws, byFilename("<Artist> - <Title>"));
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(r.failed, 1);
    // a.mp3 comes first and takes the name, b.mp3 stays where it is, and c.mp3 is still handled
    // after the failure. Capitals sort before small letters in the tree, so b.mp3 is last.
    EXPECT_EQ(lib.tree(), QStringList({ "Band - Song.mp3", "Third - One.mp3", "b.mp3" }));
    EXPECT_EQ(readAll(lib.path("b.mp3")), bBytes);
    EXPECT_EQ(lib.status("b.mp3"), errorText(EEXIST));
    // The command ran from the ID3v1 list, yet the failure has to show in the other list's row
    // too.
    EXPECT_EQ(lib.status("b.mp3", ListKind::V2), errorText(EEXIST));
    EXPECT_EQ(lib.status("Third - One.mp3"), "OK");
    lib.expectRowsShow("b.mp3");
    // The failed file does not count: 2 of 3.
    EXPECT_EQ(lib.fe.lastStatus(), "Status: Renamed using Filename Format 2 of 3 Files");
}

TEST(CmdnamesRenameFiles, AnEmptyNameFailsAndTheFileKeepsItsName)
{
    Library lib;
    Tags none;
    // Without any tag both fields are empty. The separator left over from the format does not
    // count as a name, so the row fails instead of becoming " - .mp3".
    none.hasV1 = false;
    lib.add("untagged.mp3", none);
    lib.add("z.mp3", tagged("Band", "Song"));
    lib.loadAndSelect();
    const RenameResult r = RenameFiles(lib.ws, byFilename("<Artist> - <Title>"));
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(lib.tree(), QStringList({ "Band - Song.mp3", "untagged.mp3" }));
    EXPECT_EQ(lib.status("untagged.mp3"), QStringLiteral("ERROR: ") + causeSentence(FileCause::BadPath));
}

TEST(CmdnamesRenameFiles, ALetterCaseChangeAloneWorks)
{
    Library lib;
    // On a disk that ignores letter case the target already exists as this very file, so a plain
    // test for a taken name would refuse the rename.
    lib.add("band - song.mp3", tagged("Band", "Song"));
    lib.loadAndSelect();
    const RenameResult r = RenameFiles(lib.ws, byFilename("<Artist> - <Title>"));
    EXPECT_EQ(r.succeeded, 1);
    EXPECT_EQ(lib.tree(), QStringList({ "Band - Song.mp3" }));
    lib.expectRowsShow("Band - Song.mp3");
}

TEST(CmdnamesRenameFiles, DirectoryFormatCreatesTheFoldersBelowTheCurrentFolder)
{
    Library lib;
    lib.add("x.mp3", tagged("Band", "Song", "Debut"));
    lib.loadAndSelect(ListKind::V2);
    const RenameResult r = RenameFiles(lib.ws, byFolders("<Current Folder>/<Artist>/<Album>/", TagPart::Id3v2));
    EXPECT_EQ(r.succeeded, 1);
    // One run creates both folder levels, and the slash at the end of the format adds no further
    // level.
    EXPECT_EQ(lib.tree(), QStringList({ "Band/", "Band/Debut/", "Band/Debut/x.mp3" }));
    lib.expectRowsShow("Band/Debut/x.mp3");
    EXPECT_EQ(lib.fe.lastStatus(), "Status: Renamed using Directory Format 1 of 1 Files");
}

TEST(CmdnamesRenameFiles, BothFormatsRenameThenMoveAndTheStatusLineShowsOneAmpersand)
{
    Library lib;
    lib.add("x.mp3", tagged("Band", "Song", "Debut"));
    lib.loadAndSelect();
    RenameRequest request = byFilename("<Artist> - <Title>");
    request.useDirFormat = true;
    request.dirFormat = dirFormat("<Current Folder>/<Album>");
    RenameFiles(lib.ws, request);
    // The name comes from the filename format and the folder from <Album>, so both steps have to
    // act on the same file: the move must start from the path the rename produced.
    EXPECT_EQ(lib.tree(), QStringList({ "Debut/", "Debut/Band - Song.mp3" }));
    lib.expectRowsShow("Debut/Band - Song.mp3");
    EXPECT_EQ(lib.fe.lastStatus(), "Status: Renamed using Filename & Directory Format 1 of 1 Files");
}

TEST(CmdnamesRenameFiles, MovingUpRemovesEmptiedFoldersMovingSidewaysKeepsThem)
{
    Library lib;
    lib.add("music/Band/Old/up.mp3", tagged("Band", "Up"));
    lib.add("music/Other/side.mp3", tagged("Band", "Side"));
    lib.loadAndSelect();
    const RenameResult r = RenameFiles(lib.ws, byFolders(lib.path("music/<Artist>")));
    EXPECT_EQ(r.succeeded, 2);
    // up.mp3 goes from music/Band/Old to music/Band, a folder above it, and the emptied Old is
    // removed. side.mp3 goes from music/Other to its neighbour music/Band, and the equally empty
    // Other is kept.
    EXPECT_EQ(lib.tree(),
        QStringList({ "music/", "music/Band/", "music/Band/side.mp3", "music/Band/up.mp3", "music/Other/" }));
    lib.expectRowsShow("music/Band/up.mp3");
}

TEST(CmdnamesRenameFiles, AFailedMoveShowsTheMessageFailsTheRowAndTheOthersMove)
{
    Library lib;
    lib.add("a.mp3", tagged("Alpha", "1"));
    lib.add("b.mp3", tagged("Blocked", "2"));
    lib.add("c.mp3", tagged("Gamma", "3"));
    lib.dir.write("Blocked", "a file where the folder should be");
    lib.loadAndSelect();
    const RenameResult r = RenameFiles(lib.ws, byFolders("<Current Folder>/<Artist>"));
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(lib.tree(), QStringList({ "Alpha/", "Alpha/a.mp3", "Blocked", "Gamma/", "Gamma/c.mp3", "b.mp3" }));
    // There is one message for the whole batch, and it names the obstacle, not the file being
    // moved. The text is built from strerror at run time, so it follows the system's wording.
    EXPECT_EQ(
        lib.fe.messageTexts(), QStringList({ QString::fromLocal8Bit(strerror(ENOTDIR)) + ": " + lib.path("Blocked") }));
    EXPECT_EQ(lib.status("b.mp3"), errorText(ENOTDIR));
    lib.expectRowsShow("b.mp3");
}

TEST(CmdnamesRenameFiles, AFolderThatRefusesTheRenameFailsOnlyItsFile)
{
    Library lib;
    lib.add("1/a.mp3", tagged("Band", "A"));
    lib.add("2/b.mp3", tagged("Band", "B"));
    lib.add("3/c.mp3", tagged("Band", "C"));
    const QByteArray before = readAll(lib.path("2/b.mp3"));
    lib.loadAndSelect();
    const QByteArray locked = QFile::encodeName(lib.path("2"));
    // Renaming changes the entries of the folder, so a folder without write permission refuses it.
    // Under root the hook makes the second rename fail instead, which hits 2/b.mp3 because the
    // rows run through folders 1, 2 and 3 with one rename each.
    if (runningAsRoot())
        faults::arm(faults::Op::Rename, 2, EACCES); // root ignores folder permissions
    else
        ASSERT_EQ(::chmod(locked.constData(), 0555), 0);
    const RenameResult r = RenameFiles(lib.ws, byFilename("<Title> - <Artist>"));
    // Both measures are undone before the checks, whichever was used. A fault left armed could
    // strike a later rename, and a folder left read-only could not be emptied when the test's
    // files are removed.
    faults::disarm();
    ::chmod(locked.constData(), 0755);
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(lib.tree(), QStringList({ "1/", "1/A - Band.mp3", "2/", "2/b.mp3", "3/", "3/C - Band.mp3" }));
    EXPECT_EQ(readAll(lib.path("2/b.mp3")), before);
    EXPECT_EQ(lib.status("2/b.mp3"), errorText(EACCES));
}

TEST(CmdnamesRenameFiles, AFileRemovedAfterLoadingFailsAlone)
{
    Library lib;
    lib.add("a.mp3", tagged("Band", "A"));
    lib.add("b.mp3", tagged("Band", "B"));
    lib.add("c.mp3", tagged("Band", "C"));
    lib.loadAndSelect();
    ASSERT_TRUE(QFile::remove(lib.path("b.mp3")));
    const RenameResult r = RenameFiles(lib.ws, byFilename("<Title>"));
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(lib.tree(), QStringList({ "A.mp3", "C.mp3" }));
    // The row of the missing file stays in the list under its old path and carries the error.
    EXPECT_EQ(lib.status("b.mp3"), errorText(ENOENT));
}

TEST(CmdnamesRenameFiles, NeitherBoxTickedAsksForAnInPlaceEdit)
{
    Library lib;
    lib.add("a.mp3", tagged("Band", "Song"));
    lib.loadAndSelect();
    const RenameResult r = RenameFiles(lib.ws, RenameRequest {});
    // With no box ticked the command does nothing itself: editInPlace tells the caller to let the
    // user edit the name, so neither a message nor a status line may appear.
    EXPECT_TRUE(r.editInPlace);
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(lib.tree(), QStringList({ "a.mp3" }));
    EXPECT_TRUE(lib.fe.messages.isEmpty());
    EXPECT_TRUE(lib.fe.statusLines.isEmpty());
}

TEST(CmdnamesRenameFiles, NothingSelectedOrBusy)
{
    Library lib;
    lib.add("a.mp3", tagged("Band", "Song"));
    lib.loadAndSelect();
    lib.list(ListKind::V1).selection().clear();
    const RenameResult r = RenameFiles(lib.ws, byFilename("<Title>"));
    EXPECT_TRUE(r.nothingSelected);
    EXPECT_EQ(lib.fe.messageTexts(), QStringList({ "No items were selected!\n" }));

    // Selected again so that the cleared ready flag is the only thing that can stop the second
    // call.
    lib.list(ListKind::V1).SelectAllItems();
    // Clearing the flag puts the workspace in the state it has while another command works. The
    // rename must then return without running, and also without asking for an edit. Whoever clears
    // the flag sets it again.
    ASSERT_TRUE(lib.ws.readyFlag().tryClear());
    const RenameResult busy = RenameFiles(lib.ws, byFilename("<Title>"));
    EXPECT_FALSE(busy.ran);
    EXPECT_FALSE(busy.editInPlace);
    lib.ws.readyFlag().set();
    EXPECT_EQ(lib.tree(), QStringList({ "a.mp3" }));
}

TEST(CmdnamesCreateDirectories, MovesIntoTheBuiltFolders)
{
    Library lib;
    lib.add("x.mp3", tagged("Band", "Song", "Debut"));
    lib.loadAndSelect();
    const BatchResult r = CreateDirectories(lib.ws, byFolders("<Current Folder>/<Artist>/<Album>/"));
    EXPECT_EQ(r.succeeded, 1);
    EXPECT_EQ(lib.tree(), QStringList({ "Band/", "Band/Debut/", "Band/Debut/x.mp3" }));
    lib.expectRowsShow("Band/Debut/x.mp3");
    EXPECT_EQ(lib.fe.lastStatus(), "Status: Created Directories 1 of 1 Files");
}

TEST(CmdnamesCreateDirectories, WithoutTheDirectoryBoxOrOnAnotherTabNothingHappens)
{
    Library lib;
    lib.add("x.mp3", tagged("Band", "Song", "Debut"));
    lib.loadAndSelect();
    // The format itself stays in the request, which shows that the box decides and not whether a
    // format is present.
    RenameRequest unticked = byFolders("<Current Folder>/<Artist>");
    unticked.useDirFormat = false;
    EXPECT_FALSE(CreateDirectories(lib.ws, unticked).ran);
    EXPECT_EQ(lib.fe.messageTexts(), QStringList({ "Please specify and check the directory format box" }));

    // Emptied so that the check below sees only what the second call shows. On the lyrics part the
    // command returns silently, even with the box ticked.
    lib.fe.messages.clear();
    EXPECT_FALSE(CreateDirectories(lib.ws, byFolders("<Current Folder>/<Artist>", TagPart::Lyrics)).ran);
    EXPECT_TRUE(lib.fe.messages.isEmpty());
    EXPECT_EQ(lib.tree(), QStringList({ "x.mp3" }));
}
