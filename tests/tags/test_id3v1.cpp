/*
 * Tests the ID3v1 functions on real files: each test writes a few audio frames, mostly with a
 * 128-byte block behind them, calls the functions by path and checks the record read back or the
 * raw bytes. Reading alone would hide padding and leftovers, so the writers are checked against
 * the block itself. The text code page is a setting shared by the whole process, and the test that
 * changes it puts it back.
 */
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Genres.h"
#include "tags/Id3v1.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zr;
using namespace zr::test;

namespace {

// Gives the same bytes on each call, so tests can compare a whole file with audio() plus the
// expected block.
QByteArray audio()
{
    Mp3Layout s;
    s.frames = 4;
    return mp3File(s);
}

// The last 128 bytes of the file, whatever they are; use it only where a block ends the file.
// Offsets into the result are those of id3v1Block, such as 3 for the title and 97 for the comment.
QByteArray blockOf(const QString& path)
{
    return readAll(path).right(128);
}

} // namespace

TEST(Id3v1, ReadsFieldsAtTheirOffsetsAndTrimsThem)
{
    TempDir dir;
    Id3v1Layout tag;
    tag.title = "Title  ";
    // The length is given because the text holds a zero byte, where a plain literal would end.
    // That byte reads back as a space.
    tag.artist = QByteArray("Artist\0xyz", 10); // letters after a zero byte stay visible
    // Fills its field to the last byte, so no zero byte ends it and the reader must stop at the
    // field's limit.
    tag.album = QByteArray(30, 'a');
    tag.year = "1999";
    tag.comment = "Comment";
    tag.track = 7;
    tag.genre = 17;
    const QString path = dir.write("a.mp3", audio() + id3v1Block(tag));
    const structID3v11 rec = zaroda3viv::ReadID3v1(path);
    EXPECT_EQ(rec.title, "Title");
    EXPECT_EQ(rec.artist, "Artist xyz");
    EXPECT_EQ(rec.album, QString(30, 'a'));
    EXPECT_EQ(rec.year, "1999");
    EXPECT_EQ(rec.comment, "Comment");
    EXPECT_EQ(rec.track, "7");
    EXPECT_EQ(rec.genre, "Rock");
    EXPECT_EQ(rec.noTag, 0);
}

TEST(Id3v1, Version10BlockHasA30CharacterCommentAndNoTrack)
{
    TempDir dir;
    Id3v1Layout tag;
    tag.v11 = false;
    // The byte at offset 125 is 'c', not zero, so the 'A' at 126 belongs to the comment and must
    // not be read as track 65.
    tag.comment = QByteArray(29, 'c') + "A"; // 30 characters, no zero byte at -3
    const QString path = dir.write("a.mp3", audio() + id3v1Block(tag));
    const structID3v11 rec = zaroda3viv::ReadID3v1(path);
    EXPECT_EQ(rec.comment, QString(29, 'c') + "A");
    EXPECT_EQ(rec.track, "0");

    // Writing track 0 (no track) or the same comment keeps the block whole;
    // a real track makes it ID3v1.1.
    zaroda3viv::WriteTrack(path, 0);
    zaroda3viv::WriteComment(path, rec.comment);
    EXPECT_EQ(blockOf(path).mid(97, 30), QByteArray(29, 'c') + "A");
    // The track needs offsets 125 and 126, so the comment loses its last two characters and 28
    // remain.
    zaroda3viv::WriteTrack(path, 7);
    const structID3v11 after = zaroda3viv::ReadID3v1(path);
    EXPECT_EQ(after.comment, QString(28, 'c'));
    EXPECT_EQ(after.track, "7");
}

TEST(Id3v1, FileWithoutTagGivesTheDefaultRecord)
{
    TempDir dir;
    const QString path = dir.write("a.mp3", audio());
    const structID3v11 rec = zaroda3viv::ReadID3v1(path);
    EXPECT_EQ(rec.noTag, 1);
    EXPECT_EQ(rec.track, "0");
    EXPECT_EQ(rec.genre, "Other");
    EXPECT_TRUE(rec.title.isEmpty());
}

TEST(Id3v1, ShortFileRaisesBadSeekAndOtherExtensionsAreLeftAlone)
{
    TempDir dir;
    // With 100 bytes there is no room for a 128-byte block, so the seek to its start fails.
    const QString shortFile = dir.write("short.mp3", QByteArray(100, 'x'));
    try {
        zaroda3viv::ReadID3v1(shortFile);
        FAIL() << "expected a file exception";
    } catch (const FileException& e) {
        EXPECT_EQ(e.cause(), FileCause::BadSeek);
    }
    EXPECT_THROW(zaroda3viv::AddEmptyID3v1(shortFile), FileException);

    Id3v1Layout tag;
    tag.title = "T";
    // The block is really there, but the .mp2 extension alone makes the reader report no tag and
    // the writers leave the bytes untouched.
    const QString mp2 = dir.write("a.mp2", audio() + id3v1Block(tag));
    EXPECT_EQ(zaroda3viv::ReadID3v1(mp2).noTag, 1);
    const QByteArray before = readAll(mp2);
    zaroda3viv::WriteTitle(mp2, QStringLiteral("New"));
    zaroda3viv::StripID3v1(mp2);
    EXPECT_EQ(readAll(mp2), before);

    // The extension is compared without regard to case.
    const QString upper = dir.write("b.Mp3", audio() + id3v1Block(tag));
    EXPECT_EQ(zaroda3viv::ReadID3v1(upper).title, "T");
}

TEST(Id3v1, FieldWritersPadWithZerosAndCutToTheirLimits)
{
    TempDir dir;
    const QString path = dir.write("a.mp3", audio());
    zaroda3viv::AddEmptyID3v1(path);
    EXPECT_EQ(readAll(path).size(), audio().size() + 128);
    zaroda3viv::AddEmptyID3v1(path); // a second call adds nothing
    EXPECT_EQ(readAll(path).size(), audio().size() + 128);
    structID3v11 rec = zaroda3viv::ReadID3v1(path);
    EXPECT_EQ(rec.noTag, 0);
    EXPECT_EQ(rec.genre, "Other");
    EXPECT_EQ(rec.track, "0");

    zaroda3viv::WriteTitle(path, QString(40, 't'));
    zaroda3viv::WriteArtist(path, QStringLiteral("Artist"));
    zaroda3viv::WriteAlbum(path, QString(31, 'b'));
    zaroda3viv::WriteYear(path, QStringLiteral("20011"));
    // Only 28 of the 29 characters fit, since the new block is ID3v1.1 and keeps two bytes for the
    // zero and the track.
    zaroda3viv::WriteComment(path, QString(29, 'c'));
    zaroda3viv::WriteTrack(path, 7);
    zaroda3viv::WriteGenre(path, 17);
    const QByteArray b = blockOf(path);
    EXPECT_EQ(b.mid(3, 30), QByteArray(30, 't'));
    EXPECT_EQ(b.mid(33, 30), QByteArray("Artist") + QByteArray(24, '\0'));
    EXPECT_EQ(b.mid(93, 4), "2001");
    EXPECT_EQ(b.mid(97, 28), QByteArray(28, 'c'));
    EXPECT_EQ(b[125], '\0');
    EXPECT_EQ(b[126], char(7));
    EXPECT_EQ(b[127], char(17));

    // An empty text must clear the old 30 characters, not leave them in place.
    zaroda3viv::WriteTitle(path, QString());
    EXPECT_EQ(blockOf(path).mid(3, 30), QByteArray(30, '\0'));
    // 256 does not fit in the track byte and is stored as 0, no track.
    zaroda3viv::WriteTrack(path, 256);
    EXPECT_EQ(blockOf(path)[126], '\0');
    // The lookup is case-sensitive and gives -1; WriteGenre then returns 0 and keeps the genre 17
    // written before.
    EXPECT_EQ(zaroda3viv::WriteGenre(path, GenreIndex(QStringLiteral("rock"))), 0);
    EXPECT_EQ(blockOf(path)[127], char(17));
}

TEST(Id3v1, CommentAndTrackWritesMakeTheBlockVersion11)
{
    TempDir dir;
    Id3v1Layout tag;
    tag.v11 = false;
    tag.comment = QByteArray(30, 'x');
    const QString path = dir.write("a.mp3", audio() + id3v1Block(tag));
    // The comment fills all 30 bytes, so the zero at offset 125 has to replace a character before
    // the 3 can be read as a track.
    zaroda3viv::WriteTrack(path, 3);
    EXPECT_EQ(blockOf(path)[125], '\0');
    EXPECT_EQ(zaroda3viv::ReadID3v1(path).track, "3");
}

TEST(Id3v1, CleanRemovesLeftoversAndKeepsTheVersion10Comment)
{
    TempDir dir;
    Id3v1Layout tag;
    tag.v11 = false;
    // Cleaning drops what follows the zero byte, whereas a plain read would show it after a space.
    tag.title = QByteArray("Abc\0xyz", 7);
    tag.artist = "Band   ";
    tag.comment = QByteArray(29, 'c') + "Z";
    tag.genre = 5;
    const QString path = dir.write("a.mp3", audio() + id3v1Block(tag));
    zaroda3viv::CleanID3v1(path);
    const QByteArray b = blockOf(path);
    EXPECT_EQ(b.mid(3, 30), QByteArray("Abc") + QByteArray(27, '\0'));
    EXPECT_EQ(b.mid(33, 30), QByteArray("Band") + QByteArray(26, '\0'));
    EXPECT_EQ(b.mid(97, 30), QByteArray(29, 'c') + "Z"); // no false track is made
    EXPECT_EQ(b[127], char(5));
    EXPECT_EQ(zaroda3viv::ReadID3v1(path).title, "Abc");
    EXPECT_EQ(zaroda3viv::ReadID3v1(path).track, "0");
}

TEST(Id3v1, StripRemovesOneBlockAndNothingElse)
{
    TempDir dir;
    const QByteArray block = id3v1Block({});
    // Two equal blocks show that one call removes just the last 128 bytes.
    const QString path = dir.write("a.mp3", audio() + block + block);
    zaroda3viv::StripID3v1(path);
    EXPECT_EQ(readAll(path), audio() + block);
    const QString none = dir.write("b.mp3", audio());
    zaroda3viv::StripID3v1(none);
    EXPECT_EQ(readAll(none), audio());
}

TEST(Id3v1, WritesMakeReadOnlyFilesWritable)
{
    TempDir dir;
    const QString path = dir.write("a.mp3", audio());
    // Starts with read permission only, for everybody; the writers have to add the owner's write
    // bit themselves.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    zaroda3viv::AddEmptyID3v1(path);
    zaroda3viv::WriteArtist(path, QStringLiteral("X"));
    EXPECT_EQ(zaroda3viv::ReadID3v1(path).artist, "X");
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    // The group and other bits must still be read-only, so 0444 may become 0644 but not 0666.
    EXPECT_EQ(st.st_mode & 0077, 0044u); // nothing else changes
}

TEST(Id3v1, CodePageTextsRoundTripAndLimitsCountBytes)
{
    TempDir dir;
    const QString path = dir.write("a.mp3", audio());
    zaroda3viv::AddEmptyID3v1(path);
    zaroda3viv::WriteTitle(path, QString::fromUtf8("Café – €"));
    EXPECT_EQ(zaroda3viv::ReadID3v1(path).title, QString::fromUtf8("Café – €"));
    // Eight characters become eight bytes in windows-1252, the dash 0x96 and the euro sign 0x80.
    EXPECT_EQ(blockOf(path).mid(3, 8), QByteArray("Caf\xe9 \x96 \x80"));
    // A character the code page cannot hold is written as '?'.
    zaroda3viv::WriteArtist(path, QString::fromUtf8("日本"));
    EXPECT_EQ(zaroda3viv::ReadID3v1(path).artist, "??");

    ASSERT_TRUE(LegacyCodec::setCodePage(QStringLiteral("Shift_JIS")));
    zaroda3viv::WriteAlbum(path, QString::fromUtf8("日本語の題名です日本語の題名です")); // 16 characters, 32 bytes
    // Must be read before the code page is set back, because the bytes decode properly only under
    // the one they were written with.
    const QString album = zaroda3viv::ReadID3v1(path).album;
    // Put back for the tests that follow in the same process.
    LegacyCodec::setCodePage(QStringLiteral("windows-1252"));
    EXPECT_EQ(album, QString::fromUtf8("日本語の題名です日本語の題名で")); // 15 whole characters in 30 bytes
}
