/*
 * Runs CleanFilenames and CorrectCaseOfTags on generated MP3 files and checks the file bytes, the
 * names on disk, the row texts and the counts in the BatchResult. Each test adds files to its own
 * Library, then loads and selects them, and only then calls the command, which works on the rows
 * of the given list. Files deleted between loading and the command stand for rows whose file has
 * gone. The last test first counts the write operations of an undisturbed batch, then repeats the
 * batch once for each of them with that operation failing.
 */
#include "test_cmdnames_fixtures.h"

#include "commands/CaseCommands.h"
#include "platform/FaultInjection.h"
#include "tags/Id3v1.h"
#include "tags/Id3v2Reader.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

using namespace zr;
using namespace zr::test;
using namespace zr::test::cmdnames;

namespace {

// ReadID3v2 fills the struct passed to it; returning that struct lets a test compare its fields
// directly.
structID3v2x readV2(const QString& path)
{
    structID3v2x r;
    ReadID3v2(path, r);
    return r;
}

// An ID3v1 block is the last 128 bytes of a file, so comparing this slice before and after shows
// whether the block changed.
QByteArray lastBlock(const QString& path)
{
    return readAll(path).right(128);
}

// The two tag versions hold different texts: the ID3v1 title is "the_beatles - let it be", the
// ID3v2 title "let it be", so a result shows which tag it came from. The ID3v1 comment is in
// capitals, so the correction has to lower letters as well as raise them.
Tags lowerCaseTags()
{
    Tags t;
    t.title = "the_beatles - let it be";
    t.artist = "dj shadow feat. mc solaar";
    t.album = "old mcdonald";
    t.comment = "AND THEN";
    t.year = "1999";
    t.track = 7;
    t.genre = 17;
    t.v2 = { { "TIT2", textBody(QStringLiteral("let it be")) }, { "TPE1", textBody(QStringLiteral("2pac")) },
        { "TALB", textBody(QStringLiteral("ub40 live")) }, { "TYER", textBody(QStringLiteral("1999")) },
        { "COMM", commentBody(QStringLiteral("rock and roll")) }, { "TCON", textBody(QStringLiteral("trip-hop")) },
        { "TRCK", textBody(QStringLiteral("3/12")) } };
    return t;
}

} // namespace

TEST(CmdnamesCleanFilenames, CleansNamesAndKeepsCollisionsApart)
{
    Library lib;
    // Both clean to "Band - Song.mp3"; they sort alike, so either may come first.
    const QStringList twins { "BAND_-_SONG.MP3", "band_-_song.mp3" };
    // The twins carry different titles, so their saved bytes tell later which file ended up under
    // which name.
    QList<QByteArray> bytes;
    for (const QString& name : twins) {
        lib.add(name, tagged("x", name.toUtf8().constData()));
        bytes << readAll(lib.path(name));
    }
    lib.add("Fine.mp3", tagged("x", "y"));
    lib.loadAndSelect(ListKind::V2);
    const BatchResult r = CleanFilenames(lib.ws, ListKind::V2, defaultCaseWords());
    // Fine.mp3 is already clean and counts as a success, so the 2 are that file and one twin; the
    // other twin is the 1 failure.
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(r.failed, 1);
    const int kept = exists(lib.path(twins[0])) ? 0 : 1;
    EXPECT_EQ(lib.tree(), QStringList({ "Band - Song.mp3", "Fine.mp3", twins[kept] }));
    EXPECT_EQ(readAll(lib.path(twins[kept])), bytes[kept]);
    // 1 - kept is the index of the twin that was renamed: with kept 1, the clean name must hold
    // bytes[0]. Both contents are still there, so the second rename did not replace the first
    // file.
    EXPECT_EQ(readAll(lib.path("Band - Song.mp3")), bytes[1 - kept]);
    lib.expectRowsShow("Band - Song.mp3");
    EXPECT_EQ(lib.status(twins[kept]), errorText(EEXIST));
    EXPECT_EQ(lib.status("Fine.mp3"), "OK");
    EXPECT_EQ(lib.fe.lastStatus(), "Status: Cleaned Filename 2 of 3 Files");
}

TEST(CmdnamesCleanFilenames, AFileRemovedAfterLoadingFailsAlone)
{
    Library lib;
    lib.add("a_one.mp3", tagged("x", "y"));
    lib.add("b_two.mp3", tagged("x", "y"));
    lib.add("c_three.mp3", tagged("x", "y"));
    lib.loadAndSelect();
    // The row outlives its file, so the middle rename fails with ENOENT and the batch has to carry
    // on to c_three.mp3.
    ASSERT_TRUE(QFile::remove(lib.path("b_two.mp3")));
    const BatchResult r = CleanFilenames(lib.ws, ListKind::V1, defaultCaseWords());
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(lib.tree(), QStringList({ "A One.mp3", "C Three.mp3" }));
    EXPECT_EQ(lib.status("b_two.mp3"), errorText(ENOENT));
}

TEST(CmdnamesCorrectCaseOfTags, Id3v1TabCorrectsFourFieldsAndLeavesTheRest)
{
    Library lib;
    const QString path = lib.add("a.mp3", lowerCaseTags());
    // The ID3v2 tag sits at the front of the file, so a write to it would show up in these leading
    // bytes.
    const QByteArray v2Before = readAll(path).left(600);
    lib.loadAndSelect();
    const BatchResult r = CorrectCaseOfTags(lib.ws, ListKind::V1, defaultCaseWords(), false);
    EXPECT_EQ(r.succeeded, 1);
    const structID3v11 v1 = zaroda3viv::ReadID3v1(path);
    // The underscore becomes a space as well. In the next fields "feat." stays in lower case while
    // DJ, MC and McDonald get their special spelling.
    EXPECT_EQ(v1.title, "The Beatles - Let It Be");
    EXPECT_EQ(v1.artist, "DJ Shadow feat. MC Solaar");
    EXPECT_EQ(v1.album, "Old McDonald");
    // "AND" leads the text here and becomes "And"; inside "rock and roll" in the ID3v2 test below
    // it stays "and".
    EXPECT_EQ(v1.comment, "And Then");
    EXPECT_EQ(v1.year, "1999");
    EXPECT_EQ(v1.track, "7");
    // Genre 17 is stored as a number and reads back as the name "Rock", so there is no text in the
    // block to correct.
    EXPECT_EQ(v1.genre, "Rock");
    // The ID3v2 tag is not touched; the row shows the new texts.
    EXPECT_EQ(readAll(path).left(600), v2Before);
    EXPECT_EQ(lib.list(ListKind::V1).cellText(0, col::Title), "The Beatles - Let It Be");
    EXPECT_EQ(lib.fe.lastStatus(), "Status: Corrected Case of Tags 1 of 1 Files");
}

TEST(CmdnamesCorrectCaseOfTags, Id3v1TabGivesAFileWithoutABlockAnEmptyOne)
{
    Library lib;
    Tags none;
    none.hasV1 = false;
    const QString path = lib.add("a.mp3", none);
    // The file has neither tag, so a growth of exactly 128 bytes means that one ID3v1 block was
    // added and nothing else.
    const qint64 size = readAll(path).size();
    lib.loadAndSelect();
    CorrectCaseOfTags(lib.ws, ListKind::V1, defaultCaseWords(), false);
    EXPECT_EQ(readAll(path).size(), size + 128);
    EXPECT_EQ(lib.list(ListKind::V1).cellText(0, col::TagInfo), "ID3v1.1 Tag");
}

TEST(CmdnamesCorrectCaseOfTags, TheId3v2ListCorrectsAllSevenId3v2Fields)
{
    {
        Library lib;
        const QString path = lib.add("a.mp3", lowerCaseTags());
        const QByteArray v1Before = lastBlock(path);
        lib.loadAndSelect(ListKind::V2);
        const BatchResult r = CorrectCaseOfTags(lib.ws, ListKind::V2, defaultCaseWords(), false);
        EXPECT_EQ(r.succeeded, 1);
        const structID3v2x v2 = readV2(path);
        EXPECT_EQ(v2.title, "Let It Be");
        // The digit does not use up the capital: the first letter after it is raised. In the genre
        // the letter after the hyphen is raised too, which gives "Trip-Hop".
        EXPECT_EQ(v2.artist, "2Pac");
        EXPECT_EQ(v2.album, "UB40 Live");
        EXPECT_EQ(v2.year, "1999");
        EXPECT_EQ(v2.comment, "Rock and Roll");
        EXPECT_EQ(v2.genre, "Trip-Hop");
        EXPECT_EQ(v2.track, "3/12");
        // The ID3v1 block holds texts that would also change if corrected, so equal bytes show
        // that this list leaves it alone.
        EXPECT_EQ(lastBlock(path), v1Before);
        EXPECT_EQ(lib.list(ListKind::V2).cellText(0, col::Artist), "2Pac");
    }
}

TEST(CmdnamesCorrectCaseOfTags, EmptyId3v2FieldsStayAbsent)
{
    Library lib;
    Tags t;
    // TIT2 is the only frame, and the ID3v1 fields are empty too. The command must not fill the
    // other fields with anything.
    t.v2 = { { "TIT2", textBody(QStringLiteral("only a title")) } };
    const QString path = lib.add("a.mp3", t);
    lib.loadAndSelect(ListKind::V2);
    CorrectCaseOfTags(lib.ws, ListKind::V2, defaultCaseWords(), false);
    const structID3v2x v2 = readV2(path);
    EXPECT_EQ(v2.title, "Only A Title");
    EXPECT_EQ(v2.artist, "");
    EXPECT_EQ(v2.comment, "");
    EXPECT_EQ(v2.track, "");
}

TEST(CmdnamesCorrectCaseOfTags, PreservedTimesAndAFileRemovedAfterLoading)
{
    Library lib;
    const QString a = lib.add("a.mp3", lowerCaseTags());
    lib.add("b.mp3", lowerCaseTags());
    const QString c = lib.add("c.mp3", lowerCaseTags());
    // Access and modification time are both set to a fixed second long past, which cannot be
    // mistaken for the time of the write made by the command.
    const timespec old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    for (const QString& p : { a, c })
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), old, 0), 0);
    lib.loadAndSelect();
    ASSERT_TRUE(QFile::remove(lib.path("b.mp3")));
    const BatchResult r = CorrectCaseOfTags(lib.ws, ListKind::V1, defaultCaseWords(), true);
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(lib.status("b.mp3"), errorText(ENOENT));
    for (const QString& p : { a, c }) {
        // The new album proves that the file really was written; without this check an untouched
        // file would pass the time check below.
        EXPECT_EQ(zaroda3viv::ReadID3v1(p).album, "Old McDonald");
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    }
}

// Every write step of a batch fails once in turn: each file ends wholly old
// or wholly new, the one that failed old and with an error status.
TEST(CmdnamesCorrectCaseOfTags, AnInterruptedBatchLeavesEveryFileWhole)
{
    // The batch changes its files, so every run needs a fresh library with the same content;
    // before and after can then be compared with any run.
    auto makeLibrary = [](Library& lib) {
        lib.add("1.mp3", lowerCaseTags());
        // Non-Latin UTF-8 text without padding: the 2.3 tag written in its
        // place is larger, so this file is rewritten beside the original.
        Tags grows = lowerCaseTags();
        grows.v2Version = 4;
        grows.v2Padding = 0;
        grows.v2 = { { "TIT2", textBody(QString::fromUtf8("łódź calling"), Utf8) },
            { "TPE1", textBody(QString::fromUtf8("żuk"), Utf8) } };
        lib.add("2.mp3", grows);
        lib.add("3.mp3", lowerCaseTags());
    };
    const QStringList names { "1.mp3", "2.mp3", "3.mp3" };

    for (ListKind kind : { ListKind::V1, ListKind::V2 }) {
        QList<QByteArray> before, after;
        // Maps each kind of operation to how often the undisturbed batch performs it, which is the
        // number of places where it can fail.
        QMap<faults::Op, int> steps;
        {
            Library lib;
            makeLibrary(lib);
            for (const QString& n : names)
                before << readAll(lib.path(n));
            lib.loadAndSelect(kind);
            // Counting starts after loading, and the fault below is armed after loading too, so
            // step n means the same call in both passes.
            faults::startCounting();
            ASSERT_EQ(CorrectCaseOfTags(lib.ws, kind, defaultCaseWords(), false).succeeded, 3);
            for (faults::Op op : { faults::Op::Write, faults::Op::Flush, faults::Op::Rename, faults::Op::SetLength })
                steps[op] = faults::count(op);
            faults::disarm();
            for (const QString& n : names)
                after << readAll(lib.path(n));
        }
        if (kind == ListKind::V2) {
            // If file 2 were patched in place there would be no rename to fail, and the loops
            // below would silently skip that case.
            EXPECT_GE(steps[faults::Op::Rename], 1) << "the rewrite path is not exercised";
        }
        for (auto it = steps.cbegin(); it != steps.cend(); ++it) {
            for (bool shortWrite : { false, true }) {
                // With a count of 4, n runs from 1 to 4, once with and once without shortWrite, so
                // that operation gives 8 batches. A count of 0 gives none.
                for (int n = 1; n <= it.value(); ++n) {
                    Library lib;
                    makeLibrary(lib);
                    lib.loadAndSelect(kind);
                    faults::arm(it.key(), n, ENOSPC, shortWrite);
                    const BatchResult r = CorrectCaseOfTags(lib.ws, kind, defaultCaseWords(), false);
                    faults::disarm();
                    const std::string where = "list " + std::to_string(int(kind)) + " op "
                        + std::to_string(int(it.key())) + " step " + std::to_string(n) + (shortWrite ? " short" : "");
                    // One fault must cost exactly one file; the other two still have to succeed.
                    EXPECT_EQ(r.failed, 1) << where;
                    // Equal names mean that no temporary file is left behind and no original is
                    // lost, even when the rewrite of 2.mp3 breaks off.
                    EXPECT_EQ(lib.tree(), names) << where;
                    for (int i = 0; i < names.size(); ++i) {
                        const QByteArray now = readAll(lib.path(names[i]));
                        const QString status = lib.status(names[i], kind);
                        // The status decides which content is right: "OK" demands the complete new
                        // bytes, an error the complete old ones. A mixture fails either way, and
                        // so does a status that does not match the file.
                        if (status == QStringLiteral("OK")) {
                            EXPECT_EQ(now, after[i]) << where << " " << names[i].toStdString();
                        } else {
                            EXPECT_TRUE(status.startsWith(QStringLiteral("ERROR: "))) << where;
                            EXPECT_EQ(now, before[i]) << where << " " << names[i].toStdString();
                        }
                    }
                }
            }
        }
    }
}
