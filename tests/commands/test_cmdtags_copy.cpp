#include "CmdTagsFixtures.h"

#include "commands/CopyTags.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace zr;
using namespace zr::test;

namespace {

FieldSet only(TagField f)
{
    FieldSet s = FieldSet::none();
    s.set(f, true);
    return s;
}

QByteArray v1Block(const char* title, const char* artist, int genre, int track)
{
    Id3v1Layout s;
    s.title = title;
    s.artist = artist;
    s.genre = genre;
    s.track = track;
    return id3v1Block(s);
}

} // namespace

TEST(CopyTagsCommand, V1ToV2FromTheRowsAsShown)
{
    Loaded l;
    const QString path = l.write("a.mp3",
        mp3With(
            tag23({ { "TIT2", textBody(QStringLiteral("v2 title")) }, { "TALB", textBody(QStringLiteral("v2 album")) },
                { "COMM", commentBody(QStringLiteral("c"), QStringLiteral("ID3v1 Comment")) } }),
            v1Block("", "v1 artist", 17, 5)));
    l.load();
    // The rows are what is copied, not the file: a change after the load
    // does not count.
    l.ws.list(ListKind::V1).fileAt(0).v1.artist = QStringLiteral("Shown artist");
    const BatchResult r = CopyTags(l.ws, ListKind::V1, kCopyV1ToV2, FieldSet(), false);
    EXPECT_EQ(r.succeeded, 1);
    EXPECT_EQ(l.fe.lastStatus(), "Status: Copied Tags 1 of 1 Files");
    const structID3v2x v2 = v2Of(path);
    EXPECT_EQ(v2.title, ""); // an empty ID3v1.1 title removes the ID3v2.x one
    EXPECT_EQ(v2.artist, "Shown artist");
    EXPECT_EQ(v2.album, "");
    EXPECT_EQ(v2.genre, "Rock");
    EXPECT_EQ(v2.track, "5");
    EXPECT_FALSE(imageOf(path).contains("COMM"));                   // copying an empty comment removes every one
    EXPECT_EQ(l.filesRecords(ListKind::V2, path).v2.genre, "Rock"); // the other list's row is re-read
}

TEST(CopyTagsCommand, OnlyTheChosenField)
{
    Loaded l;
    const QString tagged = l.write(
        "a.mp3", mp3With(tag23({ { "TIT2", textBody(QStringLiteral("v2 title")) } }), v1Block("t", "a", 8, 1)));
    l.load(ListKind::V2);
    CopyTags(l.ws, ListKind::V2, kCopyV1ToV2, only(TagField::Genre), false);
    EXPECT_EQ(v2Of(tagged).genre, "Jazz");
    EXPECT_EQ(v2Of(tagged).title, "v2 title");
}

// Copying from a tag the file does not have would write the empty texts of
// a missing tag over the other one: such a file is skipped, unchanged, and
// its status says why; the files that have the source tag are copied.
TEST(CopyTagsCommand, AFileWithoutTheSourceTagIsSkipped)
{
    const QByteArray v2Only = mp3With(
        tag23({ { "TIT2", textBody(QStringLiteral("v2 title")) }, { "TPE1", textBody(QStringLiteral("v2 artist")) },
            { "TALB", textBody(QStringLiteral("v2 album")) }, { "TYER", textBody(QStringLiteral("1999")) } }));
    const QByteArray v1Only = mp3With({}, v1Block("v1 title", "v1 artist", 17, 4));
    const QByteArray both
        = mp3With(tag23({ { "TIT2", textBody(QStringLiteral("old")) } }), v1Block("v1 title", "v1 artist", 17, 4));
    const struct {
        const char* name;
        int direction;
        ListKind list;
    } cases[] = {
        { "ID3v1.1 to ID3v2.x from the ID3v1.1 list", kCopyV1ToV2, ListKind::V1 },
        { "ID3v1.1 to ID3v2.x from the ID3v2.x list", kCopyV1ToV2, ListKind::V2 },
        { "ID3v2.x to ID3v1.1 from the ID3v1.1 list", kCopyV2ToV1, ListKind::V1 },
        { "ID3v2.x to ID3v1.1 from the ID3v2.x list", kCopyV2ToV1, ListKind::V2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l;
        const bool toV2 = c.direction == kCopyV1ToV2;
        const QByteArray lacking = toV2 ? v2Only : v1Only;
        const QString skipped = l.write("a.mp3", lacking);
        const QString copied = l.write("b.mp3", both);
        l.load(c.list);
        const BatchResult r = CopyTags(l.ws, c.list, c.direction, FieldSet(), false);
        EXPECT_EQ(r.succeeded, 1);
        EXPECT_EQ(r.failed, 1);
        EXPECT_EQ(readAll(skipped), lacking);
        EXPECT_EQ(l.status(skipped),
            toV2 ? "ERROR: There is no ID3v1.1 tag to copy; the file was left unchanged."
                 : "ERROR: There is no ID3v2.x tag to copy; the file was left unchanged.");
        EXPECT_EQ(l.status(copied), "OK");
        if (toV2)
            EXPECT_EQ(v2Of(copied).title, "v1 title");
        else
            EXPECT_EQ(v1Of(copied).title, "old");
    }
}

TEST(CopyTagsCommand, V2ToV1GenresAndTracks)
{
    const struct {
        const char* genre;
        const char* track;
        const char* expectGenre;
        const char* expectTrack;
    } cases[] = {
        { "(17)", "3/12", "Rock", "3" }, // a genre code copies as its name
        { "(RX)", "3/12", "Jazz", "3" }, // not a name of the genre list: the byte stays
        { "Rock", "07", "Rock", "7" },
        { "rock", "x", "Jazz", "0" },
    };
    for (const auto& c : cases) {
        Loaded l;
        const QString path = l.write("a.mp3",
            mp3With(tag23({ { "TCON", textBody(QString::fromLatin1(c.genre)) },
                        { "TRCK", textBody(QString::fromLatin1(c.track)) }, { "TIT2", textBody(QString(40, 't')) } }),
                v1Block("old", "old", 8, 9)));
        l.load();
        CopyTags(l.ws, ListKind::V1, kCopyV2ToV1, FieldSet(), false);
        const structID3v11 v1 = v1Of(path);
        EXPECT_EQ(v1.genre, c.expectGenre) << c.genre;
        EXPECT_EQ(v1.track, c.expectTrack) << c.track;
        EXPECT_EQ(v1.title, QString(30, 't'));
        EXPECT_EQ(v1.artist, "");
    }
}

TEST(CopyTagsCommand, AFileWithoutARowInTheOtherListIsSkipped)
{
    Loaded l;
    const QString kept
        = l.write("a.mp3", mp3With(tag23({ { "TIT2", textBody(QStringLiteral("v2")) } }), v1Block("v1", "x", 8, 1)));
    const QString other = l.write("b.mp3", mp3With({}));
    l.load();
    // The ID3v2.x list no longer shows b.mp3 (as after a delete of its row
    // there alone); its ID3v1.1 row is still selected.
    std::vector<bool> removed(2, false);
    removed[std::size_t(l.ws.list(ListKind::V2).fileIndex(l.rowOf(ListKind::V2, other)))] = true;
    l.ws.list(ListKind::V2).removeFiles(removed);
    ASSERT_EQ(l.rowOf(ListKind::V2, other), -1);
    // Without its row, the file has no ID3v2.x texts to copy: it is skipped.
    const QByteArray otherBefore = readAll(other);
    const BatchResult r = CopyTags(l.ws, ListKind::V1, kCopyV2ToV1, only(TagField::Title), false);
    EXPECT_EQ(r.succeeded, 1);
    EXPECT_EQ(readAll(other), otherBefore);
    EXPECT_EQ(v1Of(other).noTag, 1);
    EXPECT_EQ(v1Of(kept).title, "v2");
}

TEST(CopyTagsCommand, ABadDirectionIsAProgrammingError)
{
    Loaded l;
    l.write("a.mp3", mp3With({}));
    l.load();
    EXPECT_THROW(CopyTags(l.ws, ListKind::V1, 3, FieldSet(), false), std::invalid_argument);
}

TEST(SynchronizeTagsCommand, FillsEmptyFieldsOnEachSide)
{
    Loaded l;
    // Title in both (different): both stay. Artist only in ID3v2.x, album
    // only in ID3v1.1. Genre: ID3v1.1 Rock, ID3v2.x Other. Track: 0 and 7.
    const QString a = l.write("a.mp3",
        mp3With(
            tag23({ { "TIT2", textBody(QStringLiteral("v2 title")) }, { "TPE1", textBody(QStringLiteral("v2 artist")) },
                { "TCON", textBody(QStringLiteral("Other")) }, { "TRCK", textBody(QStringLiteral("7")) } }),
            [] {
                Id3v1Layout s;
                s.title = "v1 title";
                s.album = "v1 album";
                s.genre = 17;
                s.track = 0;
                return id3v1Block(s);
            }()));
    // Genre "Other" in ID3v1.1 and empty in ID3v2.x: nothing changes there.
    const QString b
        = l.write("b.mp3", mp3With(tag23({ { "TIT2", textBody(QStringLiteral("b")) } }), v1Block("b", "", 12, 3)));
    l.load(ListKind::V2);
    const BatchResult r = SynchronizeTags(l.ws, ListKind::V2, false);
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(l.fe.lastStatus(), "Status: Synchronized Tags 2 of 2 Files");
    const structID3v11 a1 = v1Of(a);
    const structID3v2x a2 = v2Of(a);
    EXPECT_EQ(a1.title, "v1 title");
    EXPECT_EQ(a2.title, "v2 title");
    EXPECT_EQ(a1.artist, "v2 artist");
    EXPECT_EQ(a2.album, "v1 album");
    EXPECT_EQ(a2.genre, "Rock");
    EXPECT_EQ(a1.track, "7");
    EXPECT_EQ(v1Of(b).genre, "Other");
    EXPECT_EQ(v2Of(b).genre, "");
    EXPECT_EQ(v2Of(b).track, "3"); // ID3v1.1 track 3, no ID3v2.x track
}

// A new ID3v1 block made by Synchronize names no genre (byte 255, shown as
// "Other") unless the ID3v2.x genre is one of the list.
TEST(SynchronizeTagsCommand, ANewId3v1BlockHasNoGenre)
{
    Loaded l;
    const QString none = l.write("a.mp3", mp3With(tag23({ { "TIT2", textBody(QStringLiteral("t")) } })));
    const QString rock = l.write("b.mp3",
        mp3With(tag23({ { "TIT2", textBody(QStringLiteral("t")) }, { "TCON", textBody(QStringLiteral("Rock")) } })));
    l.load();
    SynchronizeTags(l.ws, ListKind::V1, false);
    EXPECT_EQ(uchar(readAll(none).back()), 255);
    EXPECT_EQ(v1Of(none).genre, "Other");
    EXPECT_EQ(v1Of(none).title, "t");
    EXPECT_EQ(uchar(readAll(rock).back()), 17);
}
