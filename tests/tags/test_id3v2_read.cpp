/*
 * Tests the reading of ID3v2 tags of versions 2.2, 2.3 and 2.4. The builders make a tag, withAudio
 * puts it before a few frames, and the file is read in one of two ways: ReadID3v2 fills only the
 * row of fields, while loadFileRecords also gives a status that tells whether the tag was damaged.
 * One test works on the tag bytes directly, to compare frames after they are written back. The
 * no... fields of a row are inverted: 0 means that the thing is present.
 */
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3v2Reader.h"
#include "tags/Id3v2Tag.h"
#include "tags/TagFile.h"
#include "workspace/FileLoader.h"

#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// The tag comes before the audio and the tail after it, which is where an ID3v1 block or a Lyrics3
// tag belongs.
QByteArray withAudio(const QByteArray& tag, const QByteArray& tail = {})
{
    Mp3Layout s;
    s.leading = tag;
    s.frames = 4;
    s.appended = tail;
    return mp3File(s);
}

// The folder is removed on return; the row stays usable because it is returned by value. The
// status of the read is not passed on, so tests of damage use loadFileRecords instead.
structID3v2x readRow(const QByteArray& bytes)
{
    TempDir dir;
    const QString path = dir.write("a.mp3", bytes);
    structID3v2x row;
    ReadID3v2(path, row);
    return row;
}

// Covers the common case; unsynchronisation, an extended header or a footer are set on the
// returned layout before it is built.
Id3v2Layout tagWith(int version, QList<FrameLayout> frames, int padding = 0)
{
    Id3v2Layout spec;
    spec.version = version;
    spec.frames = frames;
    spec.padding = padding;
    return spec;
}

} // namespace

TEST(Id3v2Read, SevenTextsAndFlagsInEveryEncoding)
{
    struct Case {
        const char* name;
        int encoding;
    } cases[] = { { "latin1", Latin1 }, { "utf16", Utf16 }, { "utf16be", Utf16Be }, { "utf8", Utf8 } };
    for (const Case& c : cases) {
        // UTF-16 big endian and UTF-8 exist only in 2.4 tags.
        const int version = c.encoding >= Utf16Be ? 4 : 3;
        // Latin-1 can hold the é but not the cup or the Japanese characters, so its title is
        // shorter.
        const QString title = c.encoding == Latin1 ? QString::fromUtf8("Café") : QString::fromUtf8("Café ☕ 日本");
        // The year frame depends on the version: 2.4 replaced TYER with TDRC. The genre is given
        // as the code "(17)" and has to come back as a name.
        const QByteArray tag = id3v2Tag(tagWith(version,
            {
                { "TIT2", textBody(title, c.encoding) },
                { "TPE1", textBody(QStringLiteral("Artist"), c.encoding) },
                { "TALB", textBody(QStringLiteral("Album"), c.encoding) },
                { version == 4 ? "TDRC" : "TYER", textBody(QStringLiteral("2001"), c.encoding) },
                { "COMM", commentBody(QStringLiteral("A comment"), QString(), "eng", c.encoding) },
                { "TRCK", textBody(QStringLiteral("3/12"), c.encoding) },
                { "TCON", textBody(QStringLiteral("(17)"), c.encoding) },
            },
            64));
        const structID3v2x row = readRow(withAudio(tag));
        EXPECT_EQ(row.title, title) << c.name;
        EXPECT_EQ(row.artist, "Artist") << c.name;
        EXPECT_EQ(row.album, "Album") << c.name;
        EXPECT_EQ(row.year, "2001") << c.name;
        EXPECT_EQ(row.comment, "A comment") << c.name;
        EXPECT_EQ(row.track, "3/12") << c.name;
        EXPECT_EQ(row.genre, "Rock") << c.name; // the name of the code
        EXPECT_EQ(row.noTag, 0) << c.name;
        EXPECT_EQ(row.noLyrics, 1) << c.name;
        EXPECT_EQ(row.noPicture, 1) << c.name;
    }
}

TEST(Id3v2Read, ArtistFallsBackThroughBandConductorComposer)
{
    // The losing frame stands first in each pair, so the result shows that the kind of frame
    // decides and not its position. No case holds both band and conductor.
    const struct {
        QList<FrameLayout> frames;
        const char* artist;
    } cases[] = {
        { { { "TCOM", textBody(QStringLiteral("Composer")) }, { "TPE2", textBody(QStringLiteral("Band")) } }, "Band" },
        { { { "TCOM", textBody(QStringLiteral("Composer")) }, { "TPE3", textBody(QStringLiteral("Conductor")) } },
            "Conductor" },
        { { { "TCOM", textBody(QStringLiteral("Composer")) } }, "Composer" },
        { { { "TPE2", textBody(QStringLiteral("Band")) }, { "TPE1", textBody(QStringLiteral("Lead")) } }, "Lead" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(readRow(withAudio(id3v2Tag(tagWith(3, c.frames)))).artist, c.artist);
}

TEST(Id3v2Read, CommentSkipsTheCopiedId3v1Comment)
{
    // The copy stands first, so taking simply the first comment would fail here.
    const QByteArray both = id3v2Tag(tagWith(3,
        { { "COMM", commentBody(QStringLiteral("v1 copy"), QStringLiteral("ID3v1 Comment")) },
            { "COMM", commentBody(QStringLiteral("real"), QStringLiteral("desc")) } }));
    EXPECT_EQ(readRow(withAudio(both)).comment, "real");
    const QByteArray only
        = id3v2Tag(tagWith(3, { { "COMM", commentBody(QStringLiteral("v1 copy"), QStringLiteral("ID3v1 Comment")) } }));
    // With no other comment in the tag, the copy is used after all.
    EXPECT_EQ(readRow(withAudio(only)).comment, "v1 copy");
}

TEST(Id3v2Read, LyricsAndPictureFlags)
{
    const QByteArray tag = id3v2Tag(tagWith(
        3, { { "USLT", lyricsBody(QStringLiteral("la la")) }, { "APIC", pictureBody(QByteArray(), "image/png", 3) } }));
    structID3v2x row = readRow(withAudio(tag));
    EXPECT_EQ(row.noLyrics, 0);
    EXPECT_EQ(row.noPicture, 1); // a picture frame without data does not count
    row = readRow(withAudio(id3v2Tag(tagWith(3, { { "APIC", pictureBody("\x89PNGdata", "image/png", 3) } }))));
    EXPECT_EQ(row.noPicture, 0);
    // Lyrics in a Lyrics3 v2 tag before an ID3v1 block count too.
    row = readRow(withAudio(QByteArray(), lyrics3v2("Some lyrics") + id3v1Block({})));
    EXPECT_EQ(row.noLyrics, 0);
    EXPECT_EQ(row.noTag, 1);
    row = readRow(withAudio(QByteArray(), lyrics3v1("Old lyrics") + id3v1Block({})));
    EXPECT_EQ(row.noLyrics, 0);
}

TEST(Id3v2Read, UnsynchronisedAndExtendedHeaderTags)
{
    // 0xFF bytes in the text force unsynchronisation bytes into the tag.
    const QString title = QString::fromLatin1("\xff\xff title \xff");
    // In 2.3 the builder treats the tag as a whole; in 2.4 the scheme works per frame, so the loop
    // below changes each body and marks it with the frame flag 0x0002.
    for (int version : { 3, 4 }) {
        Id3v2Layout spec
            = tagWith(version, { { "TIT2", textBody(title) }, { "TPE1", textBody(QStringLiteral("A")) } }, 20);
        spec.unsynchronise = true;
        spec.extendedHeader = true;
        if (version == 4) {
            for (FrameLayout& f : spec.frames) {
                f.body = unsynchronise(f.body);
                f.flags = 0x0002;
            }
        }
        const structID3v2x row = readRow(withAudio(id3v2Tag(spec)));
        EXPECT_EQ(row.title, title) << version;
        EXPECT_EQ(row.artist, "A") << version;
    }
}

TEST(Id3v2Read, Version22TagsAndFooters)
{
    // Version 2.2 has three-letter frame ids, so TT2 and TP1 must arrive in the same fields as
    // TIT2 and TPE1.
    const QByteArray v22 = id3v2Tag(
        tagWith(2, { { "TT2", textBody(QStringLiteral("Old")) }, { "TP1", textBody(QStringLiteral("Timer")) } }, 10));
    const structID3v2x row = readRow(withAudio(v22));
    EXPECT_EQ(row.title, "Old");
    EXPECT_EQ(row.artist, "Timer");
    // A footer exists only from version 2.4 on.
    Id3v2Layout footer = tagWith(4, { { "TIT2", textBody(QStringLiteral("Foot")) } });
    footer.footer = true;
    EXPECT_EQ(readRow(withAudio(id3v2Tag(footer))).title, "Foot");
}

TEST(Id3v2Read, CompressedFramesAreReadAndBrokenOnesLeftOut)
{
    // The body is a four-byte inflated size followed by the zlib stream; the frame flag 0x0080
    // marks it as compressed in 2.3.
    const QByteArray good = compressedBody23(textBody(QStringLiteral("Squeezed")));
    QByteArray bad = good;
    // Byte 8 is the fifth byte of the stream, behind the four size bytes and the two-byte zlib
    // header, so the damage hits the packed data.
    bad[8] = char(~bad[8]); // damage the zlib stream
    QByteArray absurd = good;
    // Changes only the top byte of the size, so the number is false while the stream stays intact.
    // The reader must refuse it without reserving that much memory.
    absurd[0] = char(0x7F); // declares almost 2 GiB
    const QByteArray tag = id3v2Tag(tagWith(3,
        { { "TIT2", good, 0x0080 }, { "TALB", bad, 0x0080 }, { "TPE1", absurd, 0x0080 },
            { "TYER", textBody(QStringLiteral("1999")) } }));
    TempDir dir;
    const QString path = dir.write("a.mp3", withAudio(tag));
    LoadedFile f;
    loadFileRecords(path, f);
    EXPECT_EQ(f.v2.title, "Squeezed");
    EXPECT_EQ(f.v2.album, "");
    EXPECT_EQ(f.v2.artist, "");
    // This frame follows the two broken ones, so it shows that reading goes on after them.
    EXPECT_EQ(f.v2.year, "1999");
    EXPECT_EQ(f.status.cause, int(FileCause::DamagedTag));
    EXPECT_TRUE(f.status.GetStatusText().startsWith("ERROR: "));
}

TEST(Id3v2Read, Version24CompressedFramesReadLikeTheirVersion23Copy)
{
    // A 2.4 compressed frame: data length indicator (syncsafe), then zlib
    // data. Writers disagree on what the indicator counts, so it is the most
    // the data may inflate to, as in 2.3; a frame read once reads the same
    // after it is written back.
    const QByteArray zlib = compressedBody23(textBody(QStringLiteral("Packed title"))).mid(4);
    auto body24 = [&](std::uint32_t declared) {
        QByteArray b(4, '\0');
        // Syncsafe: seven bits per byte, so 393229 is stored as 00 18 00 0D.
        for (int i = 0; i < 4; ++i)
            b[i] = char((declared >> (7 * (3 - i))) & 0x7F);
        return b + zlib;
    };
    const qsizetype exact = textBody(QStringLiteral("Packed title")).size();
    // One size is exact, the other far larger than the text; both are valid, because the number is
    // only an upper limit.
    for (std::uint32_t declared : { std::uint32_t(exact), std::uint32_t(393229) }) {
        // The frame flags 0x0009 join compression (0x0008) and the data length indicator (0x0001).
        const QByteArray region = id3v2Tag(tagWith(4, { { "TIT2", body24(declared), 0x0009 } }));
        const Id3v2Tag tag = Id3v2Tag::fromRegion(region);
        structID3v2x row;
        tag.readRow(row, false);
        EXPECT_EQ(row.title, "Packed title") << declared;
        EXPECT_TRUE(tag.problems().isEmpty()) << declared;
        // Renders the frames and parses them again; equality shows that nothing is lost or changed
        // on the way to disk and back.
        const Id3v2TagImage again = id3v2::parse(id3v2::renderTag(tag.frames(), 0));
        EXPECT_EQ(again.frames, tag.frames()) << declared;
    }
}

TEST(Id3v2Read, MalformedTagsGiveAStatusAndNoCrash)
{
    // TALB declares 5000 bytes, far more than the tag holds, while the frame before it is whole.
    const QByteArray frames = id3v2Tag(tagWith(
        3, { { "TIT2", textBody(QStringLiteral("Kept")) }, { "TALB", textBody(QStringLiteral("Lost")), 0, 5000 } }));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool expectError;
    } cases[] = {
        { "frame past the tag", withAudio(frames), true },
        { "tag past the file", frames.left(30), true },
        { "zero-size frame (no damage: it holds nothing)",
            withAudio(
                id3v2Tag(tagWith(3, { { "TIT2", QByteArray() }, { "TPE1", textBody(QStringLiteral("After")) } }))),
            false },
        { "garbage frame id",
            withAudio(id3v2Tag(tagWith(
                3, { { "TIT2", textBody(QStringLiteral("Kept")) }, { "ti\x01t", textBody(QStringLiteral("x")) } }))),
            true },
        { "header only", withAudio(QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10)), false },
        { "header only, short file", QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10), true },
        { "unknown version", withAudio(QByteArray("ID3\x09\x00\x00\x00\x00\x00\x10", 10) + QByteArray(16, 'x')), true },
        { "empty file", QByteArray(), true },
    };
    for (const Case& c : cases) {
        TempDir dir;
        const QString path = dir.write("a.mp3", c.bytes);
        LoadedFile f;
        loadFileRecords(path, f);
        // An error must show in the status exactly when one is expected, so a false alarm fails as
        // well as a missed one.
        EXPECT_EQ(!f.status.isOk(), c.expectError) << c.name << ": " << f.status.GetStatusText().toStdString();
    }
    TempDir dir;
    const QString path = dir.write("a.mp3", withAudio(frames));
    LoadedFile f;
    loadFileRecords(path, f);
    // The frame before the damaged one survives; an error status does not empty the row.
    EXPECT_EQ(f.v2.title, "Kept");
}

TEST(Id3v2Read, Version24FramesAreConvertedForReading)
{
    // A 2.4 date is cut to its year, and the zero byte between two artists becomes a slash. The
    // length 7 is needed to carry the text past that zero byte. The bad title frame must not
    // disturb the other two.
    const QByteArray tag = id3v2Tag(tagWith(4,
        {
            { "TDRC", textBody(QStringLiteral("2004-05-06T07:08"), Utf8) },
            { "TPE1", textBody(QString::fromUtf8("One\0Two", 7), Utf8) },
            { "TIT2", textBody(QStringLiteral("Plain")), 0x0001 }, // bad: data length indicator without its bytes
        }));
    const structID3v2x row = readRow(withAudio(tag));
    EXPECT_EQ(row.year, "2004");
    EXPECT_EQ(row.artist, "One/Two");
}
