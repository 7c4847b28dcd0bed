/*
 * Checks that the plans made for renaming, creating directories and cleaning filenames predict
 * what the commands then do on disk. A test adds tagged files to a Library, loads and selects
 * them, and compares the plan entry by entry with what it expects. Three of the tests then hand
 * plan and command to expectPlanComesTrue, which plans afresh, runs the command and compares rows
 * and files with the plan. Files must be added before the load, since rows come from it.
 */
#include "test_cmdnames_fixtures.h"

#include "commands/CaseCommands.h"
#include "commands/NamingPlans.h"

#include <QFile>
#include <cerrno>
#include <functional>

using namespace zr;
using namespace zr::test;
using namespace zr::test::cmdnames;

namespace {

// Plans, checks that planning changed nothing, runs the command and checks
// that every row ended as planned: at the planned path, with the planned
// status.
void expectPlanComesTrue(
    Library& lib, ListKind kind, const std::function<QList<PlannedMove>()>& plan, const std::function<void()>& run)
{
    // The plan is made here, not passed in ready-made, so that the two tree snapshots enclose it
    // and show any change planning makes.
    const QStringList before = lib.tree();
    const QList<PlannedMove> planned = plan();
    EXPECT_EQ(lib.tree(), before) << "planning touched the disk";
    lib.fe.statusLines.clear();
    run();
    for (const PlannedMove& p : planned) {
        // Rows are looked up by the number the plan recorded before the run, so this works only
        // while the command keeps the row order. For a failed row, newPath has to be the path the
        // row still shows afterwards.
        const FileList& list = lib.list(kind);
        EXPECT_EQ(list.GetItemPath(p.row), p.newPath) << p.oldPath.toStdString();
        EXPECT_EQ(list.cellText(p.row, statusColumn(kind)), p.failure.GetStatusText()) << p.oldPath.toStdString();
        if (p.failure.isOk()) {
            EXPECT_TRUE(exists(p.newPath)) << p.newPath.toStdString();
        }
    }
}

// A format is parsed only when its box is ticked, so callers pass {} for the one they leave out.
RenameRequest request(bool file, const QString& fileFmt, bool dir, const QString& dirFmt, TagPart part = TagPart::Id3v1)
{
    RenameRequest r;
    r.part = part;
    r.useFileFormat = file;
    r.useDirFormat = dir;
    if (file)
        r.fileFormat = fileFormat(fileFmt);
    if (dir)
        r.dirFormat = dirFormat(dirFmt);
    return r;
}

} // namespace

TEST(CmdnamesPlans, RenameKnowsWhatEarlierRowsTakeAndFree)
{
    Library lib;
    lib.add("a.mp3", tagged("", "b")); // b.mp3 is there: fails
    lib.add("b.mp3", tagged("", "x")); // to x.mp3, freeing b.mp3
    lib.add("c.mp3", tagged("", "b")); // b.mp3 is free by now
    lib.add("d.mp3", tagged("", "x")); // x.mp3 taken by b: fails
    lib.add("e.mp3", tagged("", ""));  // empty name: fails
    lib.add("f.mp3", tagged("", "F")); // letter case only
    lib.add("g.mp3", tagged("", "g")); // unchanged
    lib.loadAndSelect();
    const RenameRequest r = request(true, "<Title>", false, {});
    const QList<PlannedMove> plan = PlanRenameFiles(lib.ws, r);
    ASSERT_EQ(plan.size(), 7);
    // Entries follow the rows, a.mp3 at 0 to g.mp3 at 6. A failed or unchanged row still gets an
    // entry, hence the size of 7.
    EXPECT_EQ(plan[0].failure.GetStatusText(), errorText(EEXIST));
    EXPECT_EQ(plan[1].newPath, lib.path("x.mp3"));
    EXPECT_EQ(plan[2].newPath, lib.path("b.mp3"));
    EXPECT_EQ(plan[3].failure.GetStatusText(), errorText(EEXIST));
    EXPECT_FALSE(plan[4].failure.isOk());
    // Where the disk ignores letter case, F.mp3 already exists as f.mp3 itself, and that must not
    // count as a collision.
    EXPECT_EQ(plan[5].newPath, lib.path("F.mp3"));
    EXPECT_TRUE(plan[6].failure.isOk());
    EXPECT_FALSE(plan[6].changes());
    expectPlanComesTrue(
        lib, ListKind::V1, [&] { return PlanRenameFiles(lib.ws, r); }, [&] { RenameFiles(lib.ws, r); });
}

TEST(CmdnamesPlans, RenameWithFoldersAndAFileInTheWay)
{
    Library lib;
    lib.add("in/a.mp3", tagged("Band", "Song", "Debut"));
    lib.add("in/b.mp3", tagged("Blocked", "Song", "Debut"));
    lib.add("in/c.mp3", tagged("Band", "Song", "Debut")); // same target as a: fails
    // A plain file stands where b.mp3 needs the folder in/Blocked, so nothing can be created below
    // it: ENOTDIR.
    lib.dir.write("in/Blocked", "x");
    lib.loadAndSelect(ListKind::V2);
    const RenameRequest r
        = request(true, "<Artist> - <Title>", true, "<Current Folder>/<Artist>/<Album>", TagPart::Id3v2);
    const QList<PlannedMove> plan = PlanRenameFiles(lib.ws, r);
    ASSERT_EQ(plan.size(), 3);
    EXPECT_EQ(plan[0].newPath, lib.path("in/Band/Debut/Band - Song.mp3"));
    EXPECT_EQ(plan[0].targetFolder, lib.path("in/Band/Debut"));
    EXPECT_EQ(plan[1].failure.GetStatusText(), errorText(ENOTDIR));
    EXPECT_EQ(plan[2].failure.GetStatusText(), errorText(EEXIST));
    // The real run fails b after renaming it (the move fails): the plan
    // cannot follow that half, so compare the others.
    const QStringList before = lib.tree();
    RenameFiles(lib.ws, r);
    EXPECT_NE(lib.tree(), before);
    EXPECT_EQ(lib.list(ListKind::V2).GetItemPath(0), plan[0].newPath);
    // The rename done before the failed move is kept, so the row is found under its new name in
    // the old folder.
    EXPECT_EQ(lib.status("in/Blocked - Song.mp3", ListKind::V2), errorText(ENOTDIR));
    EXPECT_EQ(lib.list(ListKind::V2).cellText(2, statusColumn(ListKind::V2)), errorText(EEXIST));
}

TEST(CmdnamesPlans, CreateDirectoriesComesTrue)
{
    Library lib;
    lib.add("music/Band/Old/up.mp3", tagged("Band", "Up"));
    lib.add("music/Other/side.mp3", tagged("Band", "Side"));
    QDir().mkpath(lib.path("music/Band/side.mp3")); // a folder in the way of side.mp3
    lib.add("gone.mp3", tagged("Band", "Gone"));
    lib.loadAndSelect();
    // Removed after the load, the file still has a row, so the plan can learn of the loss only
    // from the disk.
    ASSERT_TRUE(QFile::remove(lib.path("gone.mp3")));
    const RenameRequest r = request(false, {}, true, lib.path("music/<Artist>"));
    const QList<PlannedMove> plan = PlanCreateDirectories(lib.ws, r);
    ASSERT_EQ(plan.size(), 3);
    // Rows are not in the order of the add calls: 0 is gone.mp3, 1 is side.mp3 and 2 is up.mp3.
    EXPECT_EQ(plan[0].failure.GetStatusText(), errorText(ENOENT));
    EXPECT_EQ(plan[1].failure.GetStatusText(), errorText(EEXIST));
    EXPECT_EQ(plan[2].newPath, lib.path("music/Band/up.mp3"));
    EXPECT_EQ(plan[2].targetFolder, lib.path("music/Band"));
    expectPlanComesTrue(
        lib, ListKind::V1, [&] { return PlanCreateDirectories(lib.ws, r); }, [&] { CreateDirectories(lib.ws, r); });
    // music/Band/Old is gone because up.mp3 moved up out of it; music/Other stays because side.mp3
    // could not leave.
    EXPECT_EQ(lib.tree(),
        QStringList({ "music/", "music/Band/", "music/Band/side.mp3/", "music/Band/up.mp3", "music/Other/",
            "music/Other/side.mp3" }));
}

TEST(CmdnamesPlans, CleanFilenamesComesTrue)
{
    Library lib;
    lib.add("BAND_-_SONG.MP3", tagged("x", "y"));
    lib.add("band_-_song.mp3", tagged("x", "y")); // the same clean name: whichever comes second fails
    lib.add("Fine.mp3", tagged("x", "y"));
    lib.loadAndSelect();
    const QList<PlannedMove> plan = PlanCleanFilenames(lib.ws, ListKind::V1, defaultCaseWords());
    ASSERT_EQ(plan.size(), 3);
    int renamed = 0, collided = 0;
    // Counted instead of indexed, since either of the two files may come first. Each comparison
    // adds 0 or 1.
    for (const PlannedMove& p : plan) {
        renamed += p.changes() && p.newPath == lib.path("Band - Song.mp3");
        collided += p.failure.GetStatusText() == errorText(EEXIST);
    }
    EXPECT_EQ(renamed, 1);
    EXPECT_EQ(collided, 1);
    expectPlanComesTrue(
        lib, ListKind::V1, [&] { return PlanCleanFilenames(lib.ws, ListKind::V1, defaultCaseWords()); },
        [&] { CleanFilenames(lib.ws, ListKind::V1, defaultCaseWords()); });
}

TEST(CmdnamesPlans, NothingToPlanWithoutTheBoxes)
{
    Library lib;
    lib.add("a.mp3", tagged("Band", "Song"));
    lib.loadAndSelect();
    EXPECT_TRUE(PlanRenameFiles(lib.ws, RenameRequest {}).isEmpty());
    // A filename box alone gives CreateDirectories nothing to do, and the lyrics part gives it
    // nothing even with the directory box ticked.
    EXPECT_TRUE(PlanCreateDirectories(lib.ws, request(true, "<Title>", false, {})).isEmpty());
    EXPECT_TRUE(PlanCreateDirectories(lib.ws, request(false, {}, true, "<Current Folder>/<Artist>", TagPart::Lyrics))
                    .isEmpty());
}
