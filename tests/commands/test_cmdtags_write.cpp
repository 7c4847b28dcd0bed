/*
 * Exercises the commands that write tags: the batch over the selected rows, the write of one list
 * row and the writes to a single path. A request names the part to write, carries field values
 * with the set of ticked fields, and may add formats that take values from the file name or its
 * folders. A test fills such a request, runs it and reads the file back, in places also checking
 * the rows, the status lines or the number of write calls. For the list commands the files are
 * prepared before load(), and rows are selected again before a second batch.
 */
#include "CmdTagsFixtures.h"

#include "commands/WriteTags.h"
#include "formats/DirFormatParse.h"
#include "formats/FormatParse.h"
#include "platform/FaultInjection.h"
#include "platform/FileException.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zr;
using namespace zr::test;

namespace {

// Starts from none(), so the result holds exactly the listed fields and does not depend on what a
// fresh FieldSet contains.
FieldSet only(std::initializer_list<TagField> fields)
{
    FieldSet s = FieldSet::none();
    for (TagField f : fields)
        s.set(f, true);
    return s;
}

// EXPECT_EQ is used because ASSERT_EQ cannot appear in a function that returns a value. A text
// that does not parse marks the test as failed, but the test goes on with whatever result() gives.
CParsedFormat fileFormat(const QString& text)
{
    CFormatParse p(text);
    EXPECT_EQ(p.Parse(), 1) << text.toStdString();
    return p.result();
}

CParsedDirFormat dirFormat(const QString& text)
{
    CDirFormatParse p(text);
    EXPECT_EQ(p.Parse(), 1) << text.toStdString();
    return p.result();
}

// The values differ from those of an empty block, so a test can tell a kept field from a cleared
// one. Genre 17 reads back as Rock.
Id3v1Layout v1Spec(const char* title, const char* artist, const char* album = "Album", int track = 4, int genre = 17)
{
    Id3v1Layout s;
    s.title = title;
    s.artist = artist;
    s.album = album;
    s.year = "1999";
    s.comment = "comment";
    s.track = track;
    s.genre = genre;
    return s;
}

// The structure is zeroed first: if stat fails, the time stays 0 and the comparisons with
// 1000000000 fail instead of using random memory.
timespec modificationTime(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

// Sets access and modification time to the same past moment. The 123456789 nanoseconds are there
// so that a restore rounded to seconds or microseconds would be noticed.
void setOldTimes(const QString& path)
{
    const timespec times[2] = { { 1000000000, 123456789 }, { 1000000000, 123456789 } };
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

} // namespace

TEST(WriteTagsV1, AFileWithoutTagGetsAnEmptyBlockAndTheTickedTitle)
{
    Loaded l;
    const QString path = l.write("a.mp3", mp3With({}));
    const qint64 before = readAll(path).size();
    l.load();
    WriteTagsRequest r;
    r.part = TagPart::Id3v1;
    r.v1[TagField::Title] = QStringLiteral("Typed title");
    // The artist and the track carry values but are left out of the ticked set, so they must not
    // reach the file.
    r.v1[TagField::Artist] = QStringLiteral("Not ticked");
    r.v1[TagField::Track] = QStringLiteral("9");
    r.v1.fields = only({ TagField::Title });
    const BatchResult result = WriteTags(l.ws, r);
    EXPECT_EQ(result.succeeded, 1);
    // A new ID3v1 block adds 128 bytes to the file. The unticked fields come out as the empty
    // block has them: no artist, track 0, genre Other.
    EXPECT_EQ(readAll(path).size(), before + 128);
    const structID3v11 v1 = v1Of(path);
    EXPECT_EQ(v1.title, "Typed title");
    EXPECT_EQ(v1.artist, "");
    EXPECT_EQ(v1.track, "0");
    EXPECT_EQ(v1.genre, "Other");
    EXPECT_EQ(l.fe.lastStatus(), "Status: Mass Tagged 1 of 1 Files");
    // Both rows are re-read.
    EXPECT_EQ(l.filesRecords(ListKind::V1, path).v1.title, "Typed title");
    EXPECT_EQ(l.filesRecords(ListKind::V1, path).v1.noTag, 0);
    EXPECT_EQ(l.filesRecords(ListKind::V1, path).mpeg.fileSize, before + 128);
}

TEST(WriteTagsV1, TenFilesGetTheArtistAndKeepTheirOtherFieldsWithOneWriteEach)
{
    Loaded l;
    QStringList paths;
    for (int i = 0; i < 10; ++i) {
        const QByteArray title = "Title " + QByteArray::number(i);
        paths << l.write(QStringLiteral("f%1.mp3").arg(i), mp3With({}, id3v1Block(v1Spec(title.constData(), "Old"))));
    }
    l.load();
    WriteTagsRequest r;
    r.part = TagPart::Id3v1;
    r.v1[TagField::Artist] = QStringLiteral("New artist");
    r.v1[TagField::Title] = QStringLiteral("Shown title, unticked");
    r.v1.fields = only({ TagField::Artist });
    // Counting starts after the files are made and loaded, and the count is read before disarm(),
    // so the number covers the writes of WriteTags alone.
    faults::startCounting();
    const BatchResult result = WriteTags(l.ws, r);
    const int writes = faults::count(faults::Op::Write);
    faults::disarm();
    EXPECT_EQ(result.succeeded, 10);
    EXPECT_EQ(writes, 10); // one write per file
    for (int i = 0; i < 10; ++i) {
        const structID3v11 v1 = v1Of(paths[i]);
        EXPECT_EQ(v1.artist, "New artist");
        EXPECT_EQ(v1.title, QStringLiteral("Title %1").arg(i));
        EXPECT_EQ(v1.album, "Album");
        EXPECT_EQ(v1.track, "4");
        EXPECT_EQ(v1.genre, "Rock");
    }
    EXPECT_EQ(l.fe.statusLines.size(), 11); // "Status:" and one line per file
    EXPECT_EQ(l.fe.lastStatus(), "Status: Mass Tagged 10 of 10 Files");
}

TEST(WriteTagsV2, EditorRulesAndOneWritePerFile)
{
    Loaded l;
    // The tag has two COMM frames, one without a description and one described as ID3v1 Comment.
    // The comment field of the editor stands for the first, which matters when an empty value is
    // written.
    const QString path = l.write("a.mp3",
        mp3With(
            tag23({ { "TIT2", textBody(QStringLiteral("Old title")) }, { "COMM", commentBody(QStringLiteral("plain")) },
                { "COMM", commentBody(QStringLiteral("kept"), QStringLiteral("ID3v1 Comment")) } }),
            id3v1Block(v1Spec("V1 title", "V1 artist"))));
    l.load(ListKind::V2);
    WriteTagsRequest r;
    r.part = TagPart::Id3v2;
    r.v2[TagField::Artist] = QStringLiteral("Artist");
    // Ticked but empty, which removes the frame instead of storing an empty text. Reading then
    // falls back to the described comment.
    r.v2[TagField::Comment] = QString();
    r.v2[TagField::Track] = QStringLiteral("3/12");
    r.v2[TagField::Title] = QStringLiteral("unticked");
    r.v2.fields = only({ TagField::Artist, TagField::Comment, TagField::Track });
    faults::startCounting();
    WriteTags(l.ws, r);
    EXPECT_EQ(faults::count(faults::Op::Write), 1);
    faults::disarm();
    const structID3v2x v2 = v2Of(path);
    EXPECT_EQ(v2.title, "Old title");
    EXPECT_EQ(v2.artist, "Artist");
    EXPECT_EQ(v2.track, "3/12");
    EXPECT_EQ(v2.comment, "kept"); // only the undescribed comment went
    EXPECT_EQ(imageOf(path).indicesOf("COMM").size(), 1);
    EXPECT_EQ(v1Of(path).title, "V1 title"); // the ID3v1 block is not touched
    EXPECT_EQ(l.filesRecords(ListKind::V2, path).v2.artist, "Artist");
}

TEST(WriteTags, NothingSelectedShowsTheMessageAndWritesNothing)
{
    Loaded l;
    const QString path = l.write("a.mp3", mp3With({}));
    const QByteArray before = readAll(path);
    l.load();
    l.ws.list(ListKind::V1).selection().clear();
    WriteTagsRequest r;
    r.part = TagPart::Id3v1;
    r.useFilenameFormat = true;
    r.fileFormat = fileFormat(QStringLiteral("<Artist> - <Title>"));
    const BatchResult result = WriteTags(l.ws, r);
    EXPECT_TRUE(result.nothingSelected);
    EXPECT_EQ(l.fe.messageTexts(), QStringList { QStringLiteral("No items were selected!\n") });
    EXPECT_EQ(readAll(path), before);
}

TEST(WriteTagsFormats, FilenameFormatOnEachTab)
{
    // ID3v2.x: artist and title from the name.
    {
        Loaded l;
        const QString path
            = l.write("Band - Song.mp3", mp3With(tag23({ { "TIT2", textBody(QStringLiteral("Old")) } })));
        l.load(ListKind::V2);
        WriteTagsRequest r;
        r.part = TagPart::Id3v2;
        r.v2.fields = FieldSet::none();
        r.useFilenameFormat = true;
        r.fileFormat = fileFormat(QStringLiteral("<Artist> - <Title>"));
        WriteTags(l.ws, r);
        EXPECT_EQ(v2Of(path).artist, "Band");
        EXPECT_EQ(v2Of(path).title, "Song");
        EXPECT_EQ(l.fe.lastStatus(), "Status: Tagged using Filename Format 1 of 1 Files");
    }
    // ID3v1.1: a name that ends right after " - " sets the artist and clears
    // the title; a track of 07 is 7, a track of 00 leaves the track alone.
    {
        Loaded l;
        const QString empty = l.write("Band - .mp3", mp3With({}, id3v1Block(v1Spec("Old title", "Old"))));
        const QString seven = l.write("07 - Seven.mp3", mp3With({}, id3v1Block(v1Spec("x", "y", "z", 3))));
        const QString zero = l.write("00 - Zero.mp3", mp3With({}, id3v1Block(v1Spec("x", "y", "z", 3))));
        l.load();
        WriteTagsRequest r;
        r.part = TagPart::Id3v1;
        r.v1.fields = FieldSet::none();
        r.useFilenameFormat = true;
        r.fileFormat = fileFormat(QStringLiteral("<Artist> - <Title>"));
        WriteTags(l.ws, r);
        EXPECT_EQ(v1Of(empty).artist, "Band");
        EXPECT_EQ(v1Of(empty).title, "");

        l.ws.list(ListKind::V1).SelectAllItems();
        r.fileFormat = fileFormat(QStringLiteral("<Track> - <Title>"));
        WriteTags(l.ws, r);
        EXPECT_EQ(v1Of(seven).track, "7");
        EXPECT_EQ(v1Of(seven).title, "Seven");
        EXPECT_EQ(v1Of(zero).track, "3");
        EXPECT_EQ(v1Of(zero).title, "Zero");
    }
}

TEST(WriteTagsFormats, EditorThenNameThenFoldersInOneCommit)
{
    Loaded l;
    // The 512 spare bytes give the tag room to grow in place, which keeps the count at one write
    // per file.
    const QString inside = l.write("music/Folder Band/The Album/Band - Song.mp3", mp3With(tag23({}, 512)));
    const QString outside = l.write("elsewhere/Other - Tune.mp3", mp3With(tag23({}, 512)));
    l.load(ListKind::V2);
    WriteTagsRequest r;
    r.part = TagPart::Id3v2;
    r.v2.fields = only({ TagField::Artist, TagField::Year });
    // Three sources set the artist of the inside file in turn: Editor artist, then Band from the
    // name, then Folder Band from the folder, and the last one wins. The year has no source but
    // the editor, so 2001 stays.
    r.v2[TagField::Artist] = QStringLiteral("Editor artist");
    r.v2[TagField::Year] = QStringLiteral("2001");
    r.useFilenameFormat = true;
    r.useDirectoryFormat = true;
    r.fileFormat = fileFormat(QStringLiteral("<Artist> - <Title>"));
    // The root is the music folder, so Folder Band/The Album below it supplies artist and album,
    // while a file under elsewhere does not match. That is no error: the file still gets the
    // values from its name.
    r.dirFormat = dirFormat(l.dir.path() + QStringLiteral("/music/<Artist>/<Album>/"));
    faults::startCounting();
    const BatchResult result = WriteTags(l.ws, r);
    EXPECT_EQ(faults::count(faults::Op::Write), 2);
    faults::disarm();
    EXPECT_EQ(result.succeeded, 2);

    const structID3v2x in = v2Of(inside);
    EXPECT_EQ(in.artist, "Folder Band"); // the folders come last
    EXPECT_EQ(in.title, "Song");
    EXPECT_EQ(in.album, "The Album");
    EXPECT_EQ(in.year, "2001");
    const structID3v2x out = v2Of(outside); // outside the root: the name only
    EXPECT_EQ(out.artist, "Other");
    EXPECT_EQ(out.title, "Tune");
    EXPECT_EQ(out.album, "");
    // The status line shows the doubled "&" once.
    EXPECT_TRUE(
        l.fe.statusLines.contains(QStringLiteral("Status: Tagged using Filename & Directory Format 1 of 2 Files")))
        << l.fe.statusLines.join(QLatin1Char('|')).toStdString();
}

TEST(WriteTagsFormats, DirectoryFormatAloneOnTheV1Tab)
{
    Loaded l;
    const QString path = l.write("Artist X/Album Y/whatever.mp3", mp3With({}));
    l.load();
    WriteTagsRequest r;
    r.part = TagPart::Id3v1;
    r.v1.fields = FieldSet::none();
    r.useDirectoryFormat = true;
    // Current Folder stands for the folder of the fixture here, so the two folders right below it
    // give Artist X and Album Y.
    r.dirFormat = dirFormat(QStringLiteral("<Current Folder>/<Artist>/<Album>/"));
    WriteTags(l.ws, r);
    const structID3v11 v1 = v1Of(path);
    EXPECT_EQ(v1.artist, "Artist X");
    EXPECT_EQ(v1.album, "Album Y");
    EXPECT_EQ(v1.genre, "Other"); // the empty block added first
    EXPECT_EQ(l.fe.lastStatus(), "Status: Tagged using Directory Format 1 of 1 Files");
}

TEST(TagLyrics, WritesOneFramePerFileAndBlankLyricsRemoveThem)
{
    Loaded l;
    QStringList paths;
    // Three starting points: two USLT frames that one new frame replaces, no tag at all, and a tag
    // with a title that has to stay, followed by an ID3v1 block.
    paths << l.write("a.mp3",
        mp3With(tag23({ { "USLT", lyricsBody(QStringLiteral("old 1")) },
            { "USLT", lyricsBody(QStringLiteral("old 2"), QStringLiteral("d")) } })))
          << l.write("b.mp3", mp3With({}))
          << l.write("c.mp3", mp3With(tag23({ { "TIT2", textBody(QStringLiteral("T")) } }), id3v1Titled("v1")));
    l.load(ListKind::V2);
    WriteTagsRequest r;
    r.part = TagPart::Lyrics;
    // The blanks and line breaks at the end are trimmed before writing, while the break between
    // the two lines is kept.
    r.lyrics = QStringLiteral("La la la\nla  \n\n");
    const BatchResult result = WriteTags(l.ws, r);
    EXPECT_EQ(result.succeeded, 3);
    EXPECT_EQ(l.fe.lastStatus(), "Status: Tagged Lyrics 3 of 3 Files");
    for (const QString& p : paths) {
        const Id3v2TagImage image = imageOf(p);
        ASSERT_EQ(image.indicesOf("USLT").size(), 1) << p.toStdString();
        const QByteArray data = image.frames[image.indicesOf("USLT")[0]].data;
        // In a USLT frame byte 0 is the text encoding and bytes 1 to 3 are the language code.
        EXPECT_EQ(data.mid(1, 3), "eng");
        EXPECT_EQ(tagOf(p).lyrics(), "La la la\nla");
        EXPECT_EQ(l.filesRecords(ListKind::V2, p).v2.noLyrics, 0);
    }
    EXPECT_EQ(v2Of(paths[2]).title, "T");
    EXPECT_EQ(v1Of(paths[2]).title, "v1");

    l.ws.list(ListKind::V2).SelectAllItems();
    // Whitespace alone is empty after trimming, and empty lyrics mean removal, so the frames
    // written by the first batch go away.
    r.lyrics = QStringLiteral(" \n\t\r\n ");
    WriteTags(l.ws, r);
    for (const QString& p : paths) {
        EXPECT_FALSE(imageOf(p).contains("USLT"));
        EXPECT_EQ(l.filesRecords(ListKind::V2, p).v2.noLyrics, 1);
    }
}

TEST(TagPicture, ReplacesThePicturesOfItsTypeOnly)
{
    Loaded l;
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, 'p');
    const QString picture = l.dir.write("cover.png", png);
    QStringList paths;
    for (const char* name : { "a.mp3", "b.mp3" })
        paths << l.write(QString::fromLatin1(name),
            mp3With(tag23({ { "APIC", pictureBody("old front", "image/jpeg", 3) },
                { "APIC", pictureBody("back", "image/jpeg", 4) } })));
    l.load(ListKind::V2);
    WriteTagsRequest r;
    r.part = TagPart::Picture;
    // The 3 is the picture type. The old front picture has the same type and is replaced; the back
    // picture has type 4 and stays, so a file ends with two APIC frames again, not three.
    r.picture = { picture, 3, QStringLiteral(".png"), QStringLiteral("new cover"), png.size(), {} };
    const BatchResult result = WriteTags(l.ws, r);
    EXPECT_EQ(result.succeeded, 2);
    EXPECT_EQ(l.fe.lastStatus(), "Status: Tagged Picture 2 of 2 Files");
    for (const QString& p : paths) {
        const Id3v2Tag tag = tagOf(p);
        ASSERT_TRUE(tag.picture(3).has_value());
        EXPECT_EQ(tag.picture(3)->data, png);
        EXPECT_EQ(tag.picture(3)->mimeType, "image/png");
        EXPECT_EQ(tag.picture(3)->description, "new cover");
        ASSERT_TRUE(tag.picture(4).has_value());
        EXPECT_EQ(tag.picture(4)->data, "back");
        EXPECT_EQ(imageOf(p).indicesOf("APIC").size(), 2);
    }
}

TEST(TagPicture, NoPictureCountsTheFilesAndWritesNothing)
{
    Loaded l;
    const QString a = l.write("a.mp3", mp3With({}));
    const QString b = l.write("b.mp3", mp3With(tag23({ { "TIT2", textBody(QStringLiteral("T")) } })));
    const QByteArray beforeA = readAll(a), beforeB = readAll(b);
    l.load(ListKind::V2);
    WriteTagsRequest r;
    r.part = TagPart::Picture;
    // A size of 0 means there is no picture to write. The batch still goes over the files and
    // counts them as succeeded, but leaves their bytes alone, and the file without a tag does not
    // get one.
    r.picture.size = 0;
    const BatchResult result = WriteTags(l.ws, r);
    EXPECT_EQ(result.succeeded, 2);
    EXPECT_EQ(l.fe.lastStatus(), "Status: Tagged Picture 2 of 2 Files");
    EXPECT_EQ(readAll(a), beforeA);
    EXPECT_EQ(readAll(b), beforeB);
}

TEST(TagPicture, AnUnreadablePictureFailsEveryFileAndWritesNothing)
{
    Loaded l;
    // This file already has a picture of type 3, which must survive: the old one may not be
    // dropped from the file when the new one cannot be read.
    const QString a = l.write("a.mp3", mp3With(tag23({ { "APIC", pictureBody("front", "image/jpeg", 3) } })));
    const QString b = l.write("b.mp3", mp3With({}));
    const QByteArray beforeA = readAll(a), beforeB = readAll(b);
    l.load(ListKind::V2);
    WriteTagsRequest r;
    r.part = TagPart::Picture;
    // The nonzero size makes this a request with a picture, unlike the size of 0 in the test
    // above. The file gone.jpg was never created, so reading it fails.
    r.picture = { l.dir.file("gone.jpg"), 3, QStringLiteral(".jpg"), QString(), 1234, {} };
    const BatchResult result = WriteTags(l.ws, r);
    EXPECT_EQ(result.failed, 2);
    EXPECT_EQ(readAll(a), beforeA);
    EXPECT_EQ(readAll(b), beforeB);
    EXPECT_EQ(l.status(a), "ERROR: No such file or directory");
    EXPECT_EQ(l.status(b), "ERROR: No such file or directory");
    EXPECT_EQ(l.fe.lastStatus(), "Status: Tagged Picture 0 of 2 Files (see the Status column)");
}

TEST(SingleFileWrites, EditorFieldsAndLyricsOnLeavingARow)
{
    TempDir dir;
    const QString path = dir.write("a.mp3", mp3With(tag23({ { "TIT2", textBody(QStringLiteral("T")) } })));
    WriteTagsRequest r;
    r.part = TagPart::Id3v1;
    r.v1[TagField::Title] = QStringLiteral("One");
    r.v1.fields = only({ TagField::Title });
    r.useFilenameFormat = true; // never used by the single-file write
    // If the format were applied, the name a.mp3 would give the artist a. The empty artist checked
    // below shows that it was not.
    r.fileFormat = fileFormat(QStringLiteral("<Artist>"));
    WriteFileFromEditor(path, r);
    EXPECT_EQ(v1Of(path).title, "One");
    EXPECT_EQ(v1Of(path).artist, "");

    r.part = TagPart::Id3v2;
    r.v2.fields = only({ TagField::Genre });
    r.v2[TagField::Genre] = QStringLiteral("Trip-Hop");
    WriteFileFromEditor(path, r);
    EXPECT_EQ(v2Of(path).genre, "Trip-Hop");
    EXPECT_EQ(v2Of(path).title, "T");

    const QByteArray before = readAll(path);
    r.part = TagPart::Lyrics; // the field editors are not shown: nothing to write
    WriteFileFromEditor(path, r);
    EXPECT_EQ(readAll(path), before);

    setOldTimes(path);
    // The last argument asks for the times to be kept, which is why they are set just before. The
    // lyrics are trimmed as in the batch.
    WriteLyricsToFile(path, QStringLiteral("Words  \n"), true);
    EXPECT_EQ(tagOf(path).lyrics(), "Words");
    EXPECT_EQ(modificationTime(path).tv_sec, 1000000000);
    EXPECT_EQ(modificationTime(path).tv_nsec, 123456789);
    WriteLyricsToFile(path, QStringLiteral("   "));
    EXPECT_FALSE(imageOf(path).contains("USLT"));

    // Back to a part with a ticked field, since the lyrics part has nothing to write here. The
    // single-file write throws, so its caller has to handle the error.
    r.part = TagPart::Id3v2;
    EXPECT_THROW(WriteFileFromEditor(dir.file("missing.mp3"), r), FileException);
}

TEST(WriteTags, PreserveTimesKeepsTheModificationTime)
{
    Loaded l;
    const QString path = l.write("a.mp3", mp3With({}));
    // Comes after l.write, whose own writing would reset the time, and before the command that has
    // to keep it.
    setOldTimes(path);
    l.load();
    WriteTagsRequest r;
    r.part = TagPart::Id3v1;
    r.v1.fields = only({ TagField::Title });
    r.v1[TagField::Title] = QStringLiteral("x");
    r.preserveTimes = true;
    WriteTags(l.ws, r);
    // Shows that the file was really written; otherwise the unchanged times would prove nothing.
    EXPECT_EQ(v1Of(path).title, "x");
    EXPECT_EQ(modificationTime(path).tv_sec, 1000000000);
    EXPECT_EQ(modificationTime(path).tv_nsec, 123456789);
}

TEST(WriteTags, WithoutRowRefreshTheFileIsWrittenAndTheRowsKeepTheirTexts)
{
    Loaded l;
    const QString path = l.write("a.mp3", mp3With({}, id3v1Titled("Before")));
    l.load();
    // With refreshing off, the file and its status are still updated, but the record in the row is
    // not read again and keeps Before.
    l.ws.setRefreshesRows(false);
    WriteTagsRequest r;
    r.part = TagPart::Id3v1;
    r.v1.fields = only({ TagField::Title });
    r.v1[TagField::Title] = QStringLiteral("After");
    EXPECT_EQ(WriteTags(l.ws, r).succeeded, 1);
    EXPECT_EQ(v1Of(path).title, "After");
    EXPECT_EQ(l.filesRecords(ListKind::V1, path).v1.title, "Before");
    EXPECT_EQ(l.status(path), "OK");
}

TEST(WriteTags, AReadOnlyFileIsMadeWritableForItsOwnerAndWritten)
{
    Loaded l;
    const QString path = l.write("a.mp3", mp3With({}));
    // Read permission for everyone and write permission for no one. The test stops if that cannot
    // be set, as the rest would prove nothing.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    l.load();
    WriteTagsRequest r;
    r.part = TagPart::Id3v1;
    r.v1.fields = only({ TagField::Artist });
    r.v1[TagField::Artist] = QStringLiteral("Written");
    EXPECT_EQ(WriteTags(l.ws, r).succeeded, 1);
    EXPECT_EQ(v1Of(path).artist, "Written");
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    // 0444 plus the owner's write bit 0200 gives 0644. The mask 07777 removes the file type bits
    // from st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0644u); // only the owner's write permission was added
}

TEST(WriteTags, TheRowWriteOfALeftEditorShowsItsOutcomeInTheRow)
{
    Loaded l;
    const QString path = l.write("a.mp3", mp3With({}, id3v1Titled("Before")));
    const QString gone = l.write("b.mp3", mp3With({}, id3v1Titled("Gone")));
    l.load();
    WriteTagsRequest r;
    // Both files start with just an ID3v1 block, so writing the title has to create an ID3v2 tag
    // and leave the ID3v1 title in place.
    r.part = TagPart::Id3v2;
    r.v2.fields = only({ TagField::Title });
    r.v2[TagField::Title] = QStringLiteral("After");
    // The ID3v2.x row of the file: written, "OK", both rows re-read.
    EXPECT_TRUE(WriteRowFromEditor(l.ws, ListKind::V2, l.rowOf(ListKind::V2, path), r));
    EXPECT_EQ(v2Of(path).title, "After");
    EXPECT_EQ(l.filesRecords(ListKind::V1, path).v2.title, "After");
    EXPECT_EQ(l.filesRecords(ListKind::V1, path).v1.title, "Before");
    EXPECT_EQ(l.status(path), "OK");

    // A file gone since the load: its error in the row, the rows as they were.
    ASSERT_TRUE(QFile::remove(gone));
    // Unlike WriteFileFromEditor, which throws, this call reports the failure through its return
    // value and the status of the row.
    EXPECT_FALSE(WriteRowFromEditor(l.ws, ListKind::V2, l.rowOf(ListKind::V2, gone), r));
    EXPECT_TRUE(l.status(gone).startsWith("ERROR: "));
    EXPECT_EQ(l.filesRecords(ListKind::V1, gone).v1.title, "Gone");
    // No row: nothing happens.
    EXPECT_FALSE(WriteRowFromEditor(l.ws, ListKind::V2, -1, r));
    // Two files are loaded, so the valid rows are 0 and 1, and 2 is the first one past the end.
    EXPECT_FALSE(WriteRowFromEditor(l.ws, ListKind::V2, 2, r));
}
