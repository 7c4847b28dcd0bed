/*
 * Runs the batch commands that take tags away from MP3 files and compares what is left on disk
 * with the exact bytes expected. A test joins tag and audio pieces into files, loads them into the
 * lists of a Loaded fixture, runs a command on its workspace and then checks the batch counts, the
 * bytes and often the row or the status line. Files are written before load(), and rows are
 * selected again before a second batch. A file with nothing to remove counts as succeeded, while a
 * file whose appended tag does not check out fails and stays unchanged.
 */
#include "CmdTagsFixtures.h"

#include "commands/RemoveTags.h"

#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

QByteArray audio()
{
    return mpegStream(MpegFrameLayout {}, 6);
}

} // namespace

TEST(RemoveTagsV1, StripsTheBlockAndLeavesFilesWithoutOneAlone)
{
    Loaded l;
    const QByteArray v2 = tag23({ { "TIT2", textBody(QStringLiteral("Stays")) } });
    const QString tagged = l.write("a.mp3", v2 + audio() + id3v1Titled("Gone"));
    const QString plain = l.write("b.mp3", audio());
    l.load();
    const BatchResult r = RemoveTags(l.ws, TagPart::Id3v1, false);
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(readAll(tagged), v2 + audio());
    EXPECT_EQ(readAll(plain), audio());
    EXPECT_EQ(l.status(plain), "OK");
    EXPECT_EQ(l.filesRecords(ListKind::V1, tagged).v1.noTag, 1);
    EXPECT_EQ(l.fe.lastStatus(), "Status: Removed All Tags 2 of 2 Files");
}

TEST(RemoveTagsV2, RemovesEverythingBeforeTheFirstFrame)
{
    Loaded l;
    const QByteArray v1 = id3v1Titled("Kept");
    const QList<FrameLayout> frames { { "TIT2", textBody(QStringLiteral("x")) } };
    // The second argument of tag23 adds that many bytes to the tag. Measuring the tag with 0 first
    // and adding the difference makes it exactly 4096 bytes.
    const QByteArray tag4096 = tag23(frames, 4096 - int(tag23(frames, 0).size()));
    ASSERT_EQ(tag4096.size(), 4096);
    const QString exact = l.write("exact.mp3", tag4096 + audio() + v1);
    // The 333 bytes between the tag and the first frame go as well, because the cut runs up to the
    // frame.
    const QString junk = l.write("junk.mp3", tag23({}, 100) + QByteArray(333, '\x01') + audio());
    const QString bare = l.write("bare.mp3", audio() + v1);
    // Without an MPEG frame there is no point to cut up to, so this file keeps its tag, yet it
    // counts among the 4 succeeded.
    const QString noAudio = l.write("noaudio.mp3", tag23({}, 100) + QByteArray(5000, 'z'));
    const QByteArray noAudioBefore = readAll(noAudio);
    l.load(ListKind::V2);
    const BatchResult r = RemoveTags(l.ws, TagPart::Id3v2, false);
    EXPECT_EQ(r.succeeded, 4);
    EXPECT_EQ(readAll(exact), audio() + v1);
    EXPECT_EQ(readAll(junk), audio());
    EXPECT_EQ(readAll(bare), audio() + v1);
    EXPECT_EQ(readAll(noAudio), noAudioBefore);
    const FileList& list = l.ws.list(ListKind::V2);
    EXPECT_EQ(list.cellText(l.rowOf(ListKind::V2, exact), 9), "No ID3v2.x Tag");
    // With the leading 4096 bytes gone the first frame starts at 0, and the size is the audio plus
    // the 128 bytes of the kept ID3v1 block.
    EXPECT_EQ(l.filesRecords(ListKind::V2, exact).mpeg.headerPosition, 0);
    EXPECT_EQ(l.filesRecords(ListKind::V2, exact).mpeg.fileSize, audio().size() + 128);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(l.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST(RemoveTagsV2, TheFileAsItIsNowDecidesNotTheLoadedRecord)
{
    Loaded l;
    const QString path = l.write("a.mp3", tag23({}, 100) + audio());
    l.load(ListKind::V2);
    // Another program gives the file a larger tag after the load.
    writeAll(path, tag23({ { "TIT2", textBody(QStringLiteral("Grown")) } }, 3000) + audio());
    // The loaded record describes a tag with 100 extra bytes, while the tag on disk now has a
    // frame and 3000. A cut at the loaded position would leave the rest of the larger tag in front
    // of the audio.
    RemoveTags(l.ws, TagPart::Id3v2, false);
    EXPECT_EQ(readAll(path), audio());
}

TEST(RemoveTagsLyricsAndPictures, RemoveEveryFrameOfTheirKind)
{
    Loaded l;
    const QByteArray lyrics3 = lyrics3v2("three");
    // A file with neither lyrics nor pictures is not rewritten.
    const QString without = l.write("b.mp3", mp3With(tag23({ { "TIT2", textBody(QStringLiteral("T")) } })));
    // A fixed time in the past makes a rewrite visible even if it put back the same bytes; the
    // last check of this test compares against it.
    const timespec old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    ::utimensat(AT_FDCWD, QFile::encodeName(without).constData(), old, 0);
    // The USLT frames differ in language and description and the APIC frames in type, so a removal
    // that stops at the first match would be noticed.
    const QString path = l.write("a.mp3",
        mp3With(
            tag23({ { "TIT2", textBody(QStringLiteral("T")) }, { "USLT", lyricsBody(QStringLiteral("one")) },
                { "USLT", lyricsBody(QStringLiteral("two"), QStringLiteral("d"), "deu") },
                { "APIC", pictureBody("front", "image/jpeg", 3) }, { "APIC", pictureBody("back", "image/png", 4) } }),
            id3v1Titled("v1"), lyrics3));
    l.load(ListKind::V2);
    EXPECT_EQ(RemoveTags(l.ws, TagPart::Lyrics, false).succeeded, 2);
    EXPECT_EQ(l.fe.lastStatus(), "Status: Removed All Lyrics 2 of 2 Files");
    Id3v2TagImage image = imageOf(path);
    EXPECT_FALSE(image.contains("USLT"));
    EXPECT_EQ(image.indicesOf("APIC").size(), 2);
    EXPECT_TRUE(readAll(path).contains(lyrics3)); // Lyrics3 lyrics are not touched

    // Selects both rows again so that the second batch covers them, as its count of 2 expects.
    l.ws.list(ListKind::V2).SelectAllItems();
    EXPECT_EQ(RemoveTags(l.ws, TagPart::Picture, false).succeeded, 2);
    EXPECT_EQ(l.fe.lastStatus(), "Status: Removed All Pictures 2 of 2 Files");
    image = imageOf(path);
    EXPECT_FALSE(image.contains("APIC"));
    EXPECT_TRUE(image.contains("TIT2"));
    EXPECT_EQ(l.filesRecords(ListKind::V2, path).v2.noPicture, 1);
    EXPECT_EQ(v1Of(path).title, "v1");
    struct stat st { };
    ::stat(QFile::encodeName(without).constData(), &st);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

TEST(RemoveNonId3Tags, CutsLyrics3AndApeAndKeepsBothId3Tags)
{
    Loaded l;
    const QByteArray tag = tag23({ { "TIT2", textBody(QStringLiteral("T")) } });
    const QByteArray v1 = id3v1Titled("Stays");
    // The Lyrics3 tag sits between the audio and the ID3v1 block, so the last 128 bytes have to
    // move up; shortening the file would not be enough.
    const QString lyrics = l.write("a.mp3", tag + audio() + lyrics3v2("words") + v1);
    const QString ape = l.write("b.mp3", audio() + apeTag("Key", "Value"));
    l.load();
    const BatchResult r = RemoveNonId3Tags(l.ws, ListKind::V1, false);
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(readAll(lyrics), tag + audio() + v1);
    EXPECT_EQ(readAll(ape), audio());
    EXPECT_EQ(l.fe.lastStatus(), "Status: Removed All Non-ID3 Tags 2 of 2 Files");
}

TEST(RemoveNonId3Tags, CutsMusicMatchTagsStackedWithTheOthers)
{
    Loaded l;
    const QByteArray tag = tag23({ { "TIT2", textBody(QStringLiteral("T")) } });
    const QByteArray v1 = id3v1Titled("Stays");
    const QByteArray lyrics = lyrics3v2("words");
    const QByteArray ape = apeTag("Key", "Value");
    MusicMatchLayout mm;
    mm.image = QByteArray(700, 'I');
    mm.writtenAt = audio().size(); // before the leading tag was added
    // A file is laid out as kept, before, the MusicMatch tag, after. What stands in before is
    // itself a Lyrics3 or APE tag, or empty, and has to go too.
    struct File {
        const char* name;
        QByteArray kept, before;
        QByteArray after; // appended after the MusicMatch tag
    } files[] = {
        { "a.mp3", audio(), {}, v1 },
        { "b.mp3", tag + audio(), lyrics, v1 },
        { "c.mp3", audio(), ape, v1 },
        { "d.mp3", tag + audio(), {}, {} },
    };
    QStringList paths;
    for (const File& f : files) {
        MusicMatchLayout spec = mm;
        // The tag starts after the bytes in before, so its recorded offset grows by their length.
        // The leading ID3v2 tag stays uncounted: in b.mp3 the MusicMatch tag really starts
        // tag.size() bytes later than writtenAt says, and it must still be found.
        spec.writtenAt += f.before.size();
        paths << l.write(f.name, f.kept + f.before + musicMatchTag(spec) + f.after);
    }
    // A footer alone, its offsets absurd: nothing is cut, and the status
    // says why.
    const QByteArray lone = audio() + QByteArray(20, '\xFF') + musicMatchTag(mm).right(48) + v1;
    const QString lonePath = l.write("e.mp3", lone);
    l.load();
    const BatchResult r = RemoveNonId3Tags(l.ws, ListKind::V1, false);
    EXPECT_EQ(r.succeeded, 4);
    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(files[i].name);
        EXPECT_EQ(readAll(paths[i]), files[i].kept + files[i].after);
    }
    EXPECT_EQ(readAll(lonePath), lone);
    EXPECT_TRUE(l.status(lonePath).startsWith("ERROR: A tag at the end of the file"))
        << l.status(lonePath).toStdString();
}

namespace {

// Appends v lowest byte first: 2000 is 0x7D0 and becomes D0 07 00 00.
void putLe32(QByteArray& out, std::uint32_t v)
{
    out.append(char(v)).append(char(v >> 8)).append(char(v >> 16)).append(char(v >> 24));
}

// Builds the 32-byte block that serves an APE tag as header and as footer: 8 bytes of name, four
// numbers and 8 zero bytes. The values go in unchecked, which lets the cases below state sizes and
// counts that do not fit.
QByteArray apeHeaderOrFooter(std::uint32_t version, std::uint32_t size, std::uint32_t count, std::uint32_t flags)
{
    QByteArray h("APETAGEX");
    putLe32(h, version);
    putLe32(h, size);
    putLe32(h, count);
    putLe32(h, flags);
    return h + QByteArray(8, '\0');
}

// Lays out value length, flags of 0, key, zero byte and value. The length covers the value alone:
// Title with Song takes 4 + 4 + 5 + 1 + 4 = 18 bytes.
QByteArray apeItem(const QByteArray& key, const QByteArray& value)
{
    QByteArray item;
    putLe32(item, std::uint32_t(value.size()));
    putLe32(item, 0);
    return item + key + QByteArray(1, '\0') + value;
}

} // namespace

// A size read from an appended tag decides how many bytes are cut: the tag is
// trusted only when it checks out, else the file stays as it is and its
// status says why.
TEST(RemoveNonId3Tags, CutsOnlyAppendedTagsThatCheckOut)
{
    const QByteArray items = apeItem("Title", "Song") + apeItem("Artist", "Band");
    // An APE size counts the items and the footer but not the header: 18 + 19 + 32 = 69.
    const std::uint32_t size = std::uint32_t(items.size() + 32);
    const std::uint32_t withHeader = 0x80000000u;
    const QByteArray footer = apeHeaderOrFooter(2000, size, 2, withHeader);
    const QByteArray header = apeHeaderOrFooter(2000, size, 2, withHeader | 0x20000000u);
    // Two of the damaged cases need a closer look. For the item value past the tag, the low length
    // byte 4 becomes 0x88, which claims a value of 136 bytes in a tag of 50. For the Lyrics3
    // fields that do not fill it, the size 34 does reach the beginning (11 + 10 + 8 + 5), but LYR
    // claims 99 bytes where 5 follow.
    struct Case {
        const char* name;
        QByteArray appended;
        bool cut; // false: damaged, nothing may change
    } cases[] = {
        { "APE v2 with header", header + items + footer, true },
        { "APE v1 without header", items + apeHeaderOrFooter(1000, size, 2, 0), true },
        { "APE with no items at all",
            apeHeaderOrFooter(2000, 32, 0, withHeader | 0x20000000u) + apeHeaderOrFooter(2000, 32, 0, withHeader),
            true },
        { "APE header flagged but missing", items + footer, false },
        { "APE header that differs from the footer", apeHeaderOrFooter(2000, size + 1, 2, withHeader) + items + footer,
            false },
        { "APE claiming 12,000 bytes, no items, no header", apeHeaderOrFooter(2000, 12000, 0, withHeader), false },
        { "APE size past the start of the file", items + apeHeaderOrFooter(2000, 0x7FFFFFF0u, 2, 0), false },
        { "APE items short of the size", items + QByteArray(4, '\0') + apeHeaderOrFooter(2000, size + 4, 2, 0), false },
        { "APE item count larger than the items", items + apeHeaderOrFooter(2000, size, 3, 0), false },
        { "APE item count far past what fits", items + apeHeaderOrFooter(2000, size, 0xFFFFFFFFu, 0), false },
        { "APE with zero items but a stated size", QByteArray(400, '\x55') + apeHeaderOrFooter(2000, 432, 0, 0),
            false },
        { "APE item value past the tag",
            apeItem("Title", "Song").replace(0, 1, "\x88") + apeHeaderOrFooter(2000, 32 + 18, 1, 0), false },
        { "Lyrics3 v2 whose fields do not fill it",
            QByteArray("LYRICSBEGININD0000210LYR00099words") + "000034LYRICS200", false },
        { "Lyrics3 v2 size not reaching its beginning",
            lyrics3v2("words").replace(lyrics3v2("words").size() - 15, 6, "000007"), false },
        { "Lyrics3 v1 with audio between its markers", QByteArray("LYRICSBEGIN") + audio() + "LYRICSEND", false },
        { "Lyrics3 v1", QByteArray("LYRICSBEGINsome words") + "LYRICSEND", true },
    };
    const QByteArray v1 = id3v1Titled("Stays");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l;
        const QByteArray bytes = audio() + c.appended + v1;
        const QString path = l.write("a.mp3", bytes);
        l.load();
        const BatchResult r = RemoveNonId3Tags(l.ws, ListKind::V1, false);
        if (c.cut) {
            EXPECT_EQ(r.succeeded, 1);
            EXPECT_EQ(readAll(path), audio() + v1);
            EXPECT_EQ(l.status(path), "OK");
        } else {
            EXPECT_EQ(r.failed, 1);
            EXPECT_EQ(readAll(path), bytes);
            EXPECT_TRUE(l.status(path).startsWith("ERROR: A tag at the end of the file"))
                << l.status(path).toStdString();
        }
    }
}

TEST(CleanId3v1Tags, RemovesLeftoversAfterAZeroByte)
{
    Loaded l;
    Id3v1Layout spec;
    // The explicit length of 7 keeps the zero byte and the xyz behind it; a plain C string would
    // end at Abc.
    spec.title = QByteArray("Abc\0xyz", 7);
    spec.artist = QByteArray("Artist   ");
    const QString path = l.write("a.mp3", audio() + id3v1Block(spec));
    const QString plain = l.write("b.mp3", audio());
    ASSERT_EQ(v1Of(path).title, "Abc xyz");
    l.load(ListKind::V2);
    const BatchResult r = CleanId3v1Tags(l.ws, ListKind::V2, false);
    EXPECT_EQ(r.succeeded, 2);
    EXPECT_EQ(v1Of(path).title, "Abc");
    EXPECT_EQ(v1Of(path).artist, "Artist");
    EXPECT_EQ(l.filesRecords(ListKind::V1, path).v1.title, "Abc");
    EXPECT_EQ(readAll(plain), audio());
    EXPECT_EQ(l.fe.lastStatus(), "Status: Cleaned ID3v1.1 Tags 2 of 2 Files");
}

TEST(RemovePictureOfType, RemovesOnlyTheFirstPictureOfThatType)
{
    Loaded l;
    // The types are 3, 4, 3. The two pictures of type 3 differ in their data, which tells which of
    // them was removed.
    const QString path = l.write("a.mp3",
        mp3With(tag23(
            { { "APIC", pictureBody("front 1", "image/jpeg", 3) }, { "APIC", pictureBody("back", "image/jpeg", 4) },
                { "APIC", pictureBody("front 2", "image/jpeg", 3, QStringLiteral("second")) } })));
    const QString none = l.write("b.mp3", mp3With({}));
    const QByteArray noneBefore = readAll(none);
    l.load(ListKind::V2);
    const BatchResult r = RemovePictureOfType(l.ws, 3, false);
    EXPECT_EQ(r.succeeded, 2);
    const Id3v2Tag tag = tagOf(path);
    ASSERT_TRUE(tag.picture(3).has_value());
    EXPECT_EQ(tag.picture(3)->data, "front 2");
    EXPECT_EQ(tag.picture(4)->data, "back");
    EXPECT_EQ(readAll(none), noneBefore);
}
