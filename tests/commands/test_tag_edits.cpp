/*
 * Builds small MP3 files in temporary folders, runs tag commands on them and checks what ends up
 * on disk. Mp3 carries the cycle: its constructor lays out the bytes, edit() opens the file for
 * writing, applies one change and commits, and v1(), v2() and image() read the path afresh. The
 * expectations therefore see committed data and not the state of the editing object. An Mp3 can be
 * edited repeatedly, and each later edit starts from the file the earlier one left.
 */
#include "commands/TagEdits.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3v1.h"
#include "tags/Id3v2Reader.h"
#include "tags/TagFile.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// Owns the temporary folder along with the path, so the file is usable only while this object
// lives.
struct Mp3 {
    TempDir dir;
    QString path;

    // An empty frame list leaves the leading tag out altogether instead of writing an ID3v2 tag
    // without frames. With v1 left empty as well, Mp3({}) gives three audio frames and no tag.
    explicit Mp3(const QList<FrameLayout>& frames, const QByteArray& v1 = {})
    {
        Mp3Layout s;
        if (!frames.isEmpty()) {
            Id3v2Layout tag;
            tag.frames = frames;
            tag.padding = 512;
            s.leading = id3v2Tag(tag);
        }
        s.frames = 3;
        s.id3v1 = v1;
        path = dir.write("a.mp3", mp3File(s));
    }

    // commit() runs only if the change returns normally; one that throws leaves it uncalled. The
    // TagFile is destroyed before edit() returns, so the readers below open the path after the
    // writer has gone.
    void edit(const std::function<void(TagFile&)>& change) const
    {
        TagFile f(path, TagFile::Access::Write);
        change(f);
        f.commit();
    }
    structID3v11 v1() const { return zaroda3viv::ReadID3v1(path); }
    structID3v2x v2() const
    {
        structID3v2x r;
        ReadID3v2(path, r);
        return r;
    }
    // Works on the raw frames, so a test can count repeated frames that v2() shows as a single
    // field.
    Id3v2TagImage image() const { return id3v2::parse(readAll(path)); }
};

// setDefault() has to come first because it would overwrite the values passed in. Fields without a
// parameter, such as album and artist, keep their defaults.
structID3v11 v1Row(
    const QString& title, const QString& genre = QStringLiteral("Other"), const QString& track = QStringLiteral("0"))
{
    structID3v11 r;
    r.setDefault();
    r.title = title;
    r.genre = genre;
    r.track = track;
    r.noTag = 0;
    return r;
}

// Starts from none() because a default FieldSet() selects all fields, which is how the copy tests
// below use it.
FieldSet only(TagField f)
{
    FieldSet s = FieldSet::none();
    s.set(f, true);
    return s;
}

} // namespace

TEST(WriteEditorFields, V1OnlyTickedFieldsOnAFileWithoutTag)
{
    Mp3 mp3({});
    const qint64 before = readAll(mp3.path).size();
    V1EditorValues v;
    v[TagField::Title] = QStringLiteral("Typed title");
    v[TagField::Artist] = QStringLiteral("Not written");
    v[TagField::Track] = QStringLiteral("9");
    v.fields = only(TagField::Title);
    mp3.edit([&](TagFile& f) { writeEditorFields(f, v); });
    // An ID3v1 tag is a fixed block of 128 bytes, so this growth means exactly one block was
    // added.
    EXPECT_EQ(readAll(mp3.path).size(), before + 128);
    const structID3v11 r = mp3.v1();
    // Artist and track were typed but not ticked, so the new block holds the defaults for them and
    // for the genre.
    EXPECT_EQ(r.title, "Typed title");
    EXPECT_EQ(r.artist, "");
    EXPECT_EQ(r.track, "0");
    EXPECT_EQ(r.genre, "Other");
}

// The two fields treat a bad value differently. An unknown genre name leaves the byte as it was,
// so 17 still reads as Rock. Track 300 does not fit into one byte and becomes 0: neither the old 4
// nor 44, which cutting 300 to eight bits would give.
TEST(WriteEditorFields, V1GenreMinusOneAndTrackOutOfRange)
{
    Id3v1Layout tag;
    tag.genre = 17;
    tag.track = 4;
    Mp3 mp3({}, id3v1Block(tag));
    V1EditorValues v;
    v[TagField::Genre] = QStringLiteral("No Such Genre");
    v[TagField::Track] = QStringLiteral("300");
    v.fields = FieldSet::none();
    v.fields.set(TagField::Genre, true);
    v.fields.set(TagField::Track, true);
    mp3.edit([&](TagFile& f) { writeEditorFields(f, v); });
    EXPECT_EQ(mp3.v1().genre, "Rock");
    EXPECT_EQ(mp3.v1().track, "0");
}

TEST(WriteEditorFields, V2EmptyCommentKeepsTheDescribedOnes)
{
    Mp3 mp3({ { "COMM", commentBody(QStringLiteral("plain")) },
        { "COMM", commentBody(QStringLiteral("copy"), QStringLiteral("ID3v1 Comment")) } });
    // Comment is ticked below but gets no value here, so it is written as an empty text. That
    // removes the frame without a description and leaves the described one, whose text v2() then
    // reports.
    V2EditorValues v;
    v[TagField::Track] = QStringLiteral("3/12");
    v.fields = FieldSet::none();
    v.fields.set(TagField::Comment, true);
    v.fields.set(TagField::Track, true);
    mp3.edit([&](TagFile& f) { writeEditorFields(f, v); });
    EXPECT_EQ(mp3.image().indicesOf("COMM").size(), 1);
    EXPECT_EQ(mp3.v2().comment, "copy");
    EXPECT_EQ(mp3.v2().track, "3/12");
}

TEST(CopyTags, V1ToV2)
{
    // All fields: an empty ID3v1.1 title removes the ID3v2.x title.
    Mp3 all({ { "TIT2", textBody(QStringLiteral("v2 title")) }, { "TALB", textBody(QStringLiteral("v2 album")) } });
    all.edit(
        [&](TagFile& f) { copyV1ToV2(f, v1Row(QString(), QStringLiteral("Rock"), QStringLiteral("5")), FieldSet()); });
    structID3v2x r = all.v2();
    EXPECT_EQ(r.title, "");
    // v1Row() leaves the album empty, so with all fields selected the ID3v2 album is removed just
    // like the title.
    EXPECT_EQ(r.album, "");
    EXPECT_EQ(r.genre, "Rock");
    EXPECT_EQ(r.track, "5");

    // Only the genre.
    Mp3 genre({ { "TIT2", textBody(QStringLiteral("v2 title")) } });
    genre.edit(
        [&](TagFile& f) { copyV1ToV2(f, v1Row(QStringLiteral("v1"), QStringLiteral("Jazz")), only(TagField::Genre)); });
    r = genre.v2();
    // The record carries the title "v1", but only the genre is selected, so the old title must
    // survive.
    EXPECT_EQ(r.title, "v2 title");
    EXPECT_EQ(r.genre, "Jazz");

    // A file without ID3v1 tag copies the default record.
    Mp3 none({ { "COMM", commentBody(QStringLiteral("a")) },
        { "COMM", commentBody(QStringLiteral("b"), QStringLiteral("ID3v1 Comment")) } });
    structID3v11 def;
    def.setDefault();
    // Differs from writeEditorFields() above, where an empty comment spares the described frame:
    // here both COMM frames go.
    none.edit([&](TagFile& f) { copyV1ToV2(f, def, FieldSet()); });
    r = none.v2();
    EXPECT_EQ(r.track, "0");
    EXPECT_EQ(r.genre, "Other");
    EXPECT_FALSE(none.image().contains("COMM")); // copying an empty comment removes every comment
}

TEST(CopyTags, V2ToV1)
{
    // Genre names are matched with their letter case, so "rock" finds nothing while "Rock" does.
    // For the track only the leading number counts: "3/12" gives 3, "07" gives 7, and "x" has no
    // number and gives 0.
    const struct {
        const char* genre;
        const char* track;
        const char* expectGenre;
        const char* expectTrack;
    } cases[] = {
        { "(17)", "3/12", "Blues", "3" }, // not a genre name: the byte keeps genre 0 (Blues) of the block
        { "Rock", "07", "Rock", "7" },
        { "rock", "x", "Blues", "0" },
    };
    for (const auto& c : cases) {
        Id3v1Layout tag;
        tag.genre = 0;
        Mp3 mp3({}, id3v1Block(tag));
        structID3v2x src;
        src.setEmpty();
        // An ID3v1 title holds 30 bytes, so the last ten of these 40 letters are cut off.
        src.title = QString(40, 't');
        src.genre = QString::fromLatin1(c.genre);
        src.track = QString::fromLatin1(c.track);
        mp3.edit([&](TagFile& f) { copyV2ToV1(f, src, FieldSet()); });
        const structID3v11 r = mp3.v1();
        EXPECT_EQ(r.genre, c.expectGenre) << c.genre;
        EXPECT_EQ(r.track, c.expectTrack) << c.track;
        EXPECT_EQ(r.title, QString(30, 't'));
    }
}

// A field is copied only towards the side where it is empty. Track 0 and genre "Other" count as
// empty too: the ID3v1 track 0 takes the 7, and the ID3v2 "Other" gives way to Rock.
TEST(SynchronizeTags, FillsEmptyFieldsOnly)
{
    Id3v1Layout tag;
    tag.title = "v1 title";
    tag.album = "v1 album";
    tag.genre = 17;
    tag.track = 0;
    Mp3 mp3({ { "TIT2", textBody(QStringLiteral("v2 title")) }, { "TPE1", textBody(QStringLiteral("v2 artist")) },
                { "TCON", textBody(QStringLiteral("Other")) }, { "TRCK", textBody(QStringLiteral("7")) } },
        id3v1Block(tag));
    // Both records are read before the edit, so each direction works from the values as they were
    // and not from a field just filled in.
    const structID3v11 one = mp3.v1();
    const structID3v2x two = mp3.v2();
    mp3.edit([&](TagFile& f) { synchronizeTags(f, one, two); });
    const structID3v11 r1 = mp3.v1();
    const structID3v2x r2 = mp3.v2();
    EXPECT_EQ(r1.title, "v1 title"); // both set: both stay
    EXPECT_EQ(r2.title, "v2 title");
    EXPECT_EQ(r1.artist, "v2 artist");
    EXPECT_EQ(r2.album, "v1 album");
    EXPECT_EQ(r2.genre, "Rock");
    EXPECT_EQ(r1.track, "7");
}

TEST(SynchronizeTags, OtherAndEmptyGenresChangeNothing)
{
    Mp3 mp3({ { "TIT2", textBody(QStringLiteral("t")) } }, id3v1Titled("t"));
    const QByteArray before = readAll(mp3.path);
    const structID3v11 one = mp3.v1();
    const structID3v2x two = mp3.v2();
    mp3.edit([&](TagFile& f) { synchronizeTags(f, one, two); });
    // Comparing whole files is stricter than comparing fields: a tag rewritten with the same
    // values but another layout would fail here.
    EXPECT_EQ(readAll(mp3.path), before);
}

TEST(Lyrics, BlankTextRemovesEveryLyricsFrame)
{
    Mp3 mp3({ { "USLT", lyricsBody(QStringLiteral("a")) },
        { "USLT", lyricsBody(QStringLiteral("b"), QStringLiteral("d")) } });
    // Text made only of blanks, tabs and line ends counts as empty. The frame with the description
    // "d" is removed along with the plain one.
    mp3.edit([](TagFile& f) { writeLyrics(f, QStringLiteral(" \n\t\n")); });
    EXPECT_FALSE(mp3.image().contains("USLT"));
    // Starts from the file without lyrics, so exactly one frame is created. The blank and line end
    // after the text are cut off.
    mp3.edit([](TagFile& f) { writeLyrics(f, QStringLiteral("short text \n")); });
    EXPECT_EQ(mp3.image().indicesOf("USLT").size(), 1);
    TagFile f(mp3.path, TagFile::Access::Read);
    EXPECT_EQ(f.v2().lyrics(), "short text");
}

// The picture type is the key: 3 is the front cover and 4 the back cover in ID3v2. Attaching a
// type 3 picture replaces the old front and its MIME type and must leave type 4 as it was.
TEST(Pictures, ReplaceOnlyTheirOwnTypeAndNeedData)
{
    Mp3 mp3(
        { { "APIC", pictureBody("old front", "image/jpeg", 3) }, { "APIC", pictureBody("back", "image/jpeg", 4) } });
    // Made once, as a batch makes it for all its files.
    PictureToAttach p { "new front", pictureMimeType(QStringLiteral(".png")), 3, QStringLiteral("d"), {} };
    preparePicture(p);
    mp3.edit([&](TagFile& f) { attachPicture(f, p); });
    TagFile f(mp3.path, TagFile::Access::Read);
    EXPECT_EQ(f.v2().picture(3)->data, "new front");
    EXPECT_EQ(f.v2().picture(3)->mimeType, "image/png");
    EXPECT_EQ(f.v2().picture(4)->data, "back");

    const QByteArray before = readAll(mp3.path);
    // A picture without data changes nothing: it neither removes the front cover already there nor
    // rewrites the file.
    mp3.edit([&](TagFile& t) { attachPicture(t, PictureToAttach { {}, QStringLiteral("image/png"), 3, {}, {} }); });
    EXPECT_EQ(readAll(mp3.path), before);
}

// The argument may be a file extension in either letter case or a ready MIME type, which comes
// back unchanged. ".jpg" has to turn into image/jpeg, so the type cannot be made by putting
// "image/" before the extension.
TEST(Pictures, MimeTypesAreCorrectForEveryFormat)
{
    const struct {
        const char* format;
        const char* mime;
    } cases[] = { { ".jpg", "image/jpeg" }, { ".JPG", "image/jpeg" }, { "image/jpeg", "image/jpeg" },
        { ".png", "image/png" }, { "image/png", "image/png" }, { ".gif", "image/gif" }, { ".bmp", "image/bmp" } };
    for (const auto& c : cases)
        EXPECT_EQ(pictureMimeType(QString::fromLatin1(c.format)), c.mime) << c.format;
}
