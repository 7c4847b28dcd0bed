/*
 * Checks what tag edits do to real MP3 files on disk. Most tests build a file from a tag layout, a
 * few audio frames and sometimes appended tags, then change it through edit(), which commits and
 * closes the file before anything is read back. The result is judged on separate routes: tagOf()
 * shows the stored frames, rowOf() the values a reader gets, and readAll() the raw bytes, so a
 * mistake in one layer is not hidden by another. The fault test repeats such edits with single
 * file operations made to fail, and the last test lets a Python library read the result.
 */
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3v2Reader.h"
#include "tags/TagFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// Tests compare the end of a written file with a fresh call of this function, so it has to give
// the same bytes on each call.
QByteArray audioFrames()
{
    return mpegStream(MpegFrameLayout(), 6);
}

QByteArray fileBytes(const QByteArray& tag, const QByteArray& tail = {})
{
    return tag + audioFrames() + tail;
}

// The TagFile lives only inside this function, so it is gone before the caller reads the path
// again. Exceptions from commit() pass through to the caller; the failed-write test depends on
// that.
void edit(const QString& path, const std::function<void(TagFile&)>& change)
{
    TagFile file(path, TagFile::Access::Write);
    change(file);
    file.commit();
}

// Parses the raw bytes without a TagFile, so tests can count duplicate frames and look at encoding
// bytes that the reader functions do not show.
Id3v2TagImage tagOf(const QString& path)
{
    return id3v2::parse(readAll(path));
}

structID3v2x rowOf(const QString& path)
{
    structID3v2x row;
    ReadID3v2(path, row);
    return row;
}

// Keeps file order and duplicates, so comparing with a list also checks where frames ended up.
QStringList idsOf(const Id3v2TagImage& image)
{
    QStringList ids;
    for (const Id3v2Frame& f : image.frames)
        ids << QString::fromLatin1(f.id);
    return ids;
}

// The padding decides how an edit is written: a tag that still fits in the old space can be
// changed in place, a larger one forces a rewrite. Tests that depend on one of the two pass their
// own padding.
Id3v2Layout spec23(QList<FrameLayout> frames, int padding = 256)
{
    Id3v2Layout s;
    s.version = 3;
    s.frames = frames;
    s.padding = padding;
    return s;
}

} // namespace

TEST(Id3v2Write, FieldRulesReplaceOrRemoveFrames)
{
    TempDir dir;
    // The duplicates matter here: two TIT2 frames show that a setter replaces more than the first
    // match, and the described and undescribed COMM frames show that comments are told apart by
    // description.
    const QString path = dir.write("a.mp3",
        fileBytes(id3v2Tag(spec23({
            { "TIT2", textBody(QStringLiteral("Old")) },
            { "TPE2", textBody(QStringLiteral("Band")) },
            { "TCOM", textBody(QStringLiteral("Composer")) },
            { "TIT2", textBody(QStringLiteral("Second title")) },
            { "COMM", commentBody(QStringLiteral("plain")) },
            { "COMM", commentBody(QStringLiteral("copy"), QStringLiteral("ID3v1 Comment")) },
            { "TXXX", txxxBody(QStringLiteral("key"), QStringLiteral("value")) },
        }))));
    edit(path, [](TagFile& f) {
        f.v2().setTitle(QStringLiteral("New"));
        f.v2().setArtist(QStringLiteral("Lead"));
        f.v2().setAlbum(QStringLiteral("Album"));
        f.v2().setYear(QStringLiteral("2020"));
        f.v2().setTrack(QStringLiteral("3/12"));
        // The parenthesised number is an ID3v1 genre reference; 17 is Rock, which is what the
        // reader is expected to return below.
        f.v2().setGenre(QStringLiteral("(17)"));
        f.v2().setComment(QStringLiteral("new comment"));
    });
    Id3v2TagImage image = tagOf(path);
    EXPECT_EQ(image.indicesOf("TIT2").size(), 1);
    EXPECT_TRUE(image.contains("TPE2")); // only the lead artist is replaced
    EXPECT_TRUE(image.contains("TCOM"));
    EXPECT_EQ(image.indicesOf("COMM").size(), 2); // "ID3v1 Comment" stays
    EXPECT_TRUE(image.contains("TXXX"));
    structID3v2x row = rowOf(path);
    EXPECT_EQ(row.title, "New");
    EXPECT_EQ(row.artist, "Lead");
    EXPECT_EQ(row.track, "3/12");
    EXPECT_EQ(row.genre, "Rock");
    EXPECT_EQ(row.year, "2020");

    // An empty comment from the editor removes only undescribed comments;
    // from copying it removes every comment.
    edit(path, [](TagFile& f) { f.v2().setComment(QString(), Id3v2Tag::EmptyComment::RemoveUndescribed); });
    // Two COMM frames become one: the undescribed "new comment" goes and the described one stays.
    // With no undescribed comment left, the reader falls back to the described one and returns
    // "copy".
    EXPECT_EQ(tagOf(path).indicesOf("COMM").size(), 1);
    EXPECT_EQ(rowOf(path).comment, "copy");
    edit(path, [](TagFile& f) { f.v2().setComment(QString(), Id3v2Tag::EmptyComment::RemoveAll); });
    EXPECT_FALSE(tagOf(path).contains("COMM"));

    // Empty texts remove their frames.
    edit(path, [](TagFile& f) {
        f.v2().setTitle(QString());
        f.v2().setArtist(QString());
        f.v2().setTrack(QString());
        f.v2().setGenre(QString());
    });
    image = tagOf(path);
    // The order is part of the check. TPE2, TCOM and TXXX keep their original order, and the album
    // and year frames added by the first edit follow them.
    EXPECT_EQ(idsOf(image), QStringList({ "TPE2", "TCOM", "TXXX", "TALB", "TYER" }));
}

TEST(Id3v2Write, NewFramesAreLatin1WhenTheyFitElseUtf16)
{
    TempDir dir;
    // The file starts without any tag, so the edit also has to create one.
    const QString path = dir.write("a.mp3", fileBytes(QByteArray()));
    const QString unicode = QString::fromUtf8("Ærø – 日本語 ☕");
    edit(path, [&](TagFile& f) {
        f.v2().setTitle(unicode);
        f.v2().setArtist(QString::fromUtf8("Café"));
        f.v2().setComment(unicode);
    });
    const Id3v2TagImage image = tagOf(path);
    // The first byte of a text frame names its encoding: 1 is UTF-16 with a byte order mark,
    // needed because the Japanese characters have no Latin-1 form.
    EXPECT_EQ(image.frames[image.indicesOf("TIT2").first()].data[0], '\x01');
    // Encoding byte 0 is Latin-1, followed by four characters and no terminator, 5 bytes in all.
    // The length is given because the data begins with a zero byte. The literal is split because
    // C, a and f are hex digits and would otherwise be taken into the \x00 escape.
    EXPECT_EQ(image.frames[image.indicesOf("TPE1").first()].data,
        QByteArray("\x00"
                   "Caf\xe9",
            5));
    const structID3v2x row = rowOf(path);
    EXPECT_EQ(row.title, unicode);
    EXPECT_EQ(row.artist, QString::fromUtf8("Café"));
    EXPECT_EQ(row.comment, unicode);
    EXPECT_EQ(row.noTag, 0);
}

TEST(Id3v2Write, SmallChangesAreWrittenInPlaceLargeOnesRewriteTheFile)
{
    TempDir dir;
    const QByteArray tail = lyrics3v2("words") + id3v1Titled("T");
    // With 100 bytes of padding, the longer title fits: it grows from 5 to 14 characters, and the
    // padding shrinks by the difference while the file size stays the same.
    const QByteArray original
        = fileBytes(id3v2Tag(spec23({ { "TIT2", textBody(QStringLiteral("Title")) } }, 100)), tail);
    const QString path = dir.write("a.mp3", original);
    edit(path, [](TagFile& f) { f.v2().setTitle(QStringLiteral("A longer title")); });
    QByteArray now = readAll(path);
    EXPECT_EQ(now.size(), original.size());
    EXPECT_TRUE(now.endsWith(audioFrames() + tail));

    // 3000 characters cannot fit in what is left of the padding, so the tag has to grow and the
    // audio has to move.
    edit(path, [](TagFile& f) { f.v2().setComment(QString(3000, 'x')); });
    now = readAll(path);
    const std::int64_t tagSize
        = id3v2::tagSizeFromHeader(reinterpret_cast<const unsigned char*>(now.constData()), now.size());
    // A rewritten tag is rounded up to a multiple of 2048 bytes and keeps at least 1024 bytes
    // spare for later edits. Here 3000 + 1024 = 4024, so the smallest size that passes both checks
    // is 4096.
    EXPECT_EQ(tagSize % 2048, 0);
    EXPECT_GE(tagSize, 3000 + 1024);
    // The tag size counts its own header, so the audio must begin exactly at this offset, with the
    // appended tags still behind it.
    EXPECT_EQ(now.mid(qsizetype(tagSize)), audioFrames() + tail);
    EXPECT_EQ(rowOf(path).title, "A longer title");

    // Removing every frame removes the tag.
    edit(path, [](TagFile& f) {
        f.v2().setTitle(QString());
        f.v2().setComment(QString(), Id3v2Tag::EmptyComment::RemoveAll);
    });
    // Neither an empty header nor padding may remain: the first audio frame is now the first byte
    // of the file.
    EXPECT_EQ(readAll(path), audioFrames() + tail);
    EXPECT_EQ(rowOf(path).noTag, 1);
}

TEST(Id3v2Write, Version24TagKeepsEveryFrameWhenWritten)
{
    TempDir dir;
    // The PNG signature is 8 bytes and the text after it 18, so 26 takes in the whole literal
    // without its terminating zero.
    const QByteArray picture("\x89PNG\r\n\x1a\nfake picture bytes", 26);
    Id3v2Layout spec;
    spec.version = 4;
    spec.frames = {
        { "TIT2", textBody(QString::fromUtf8("Titel ä"), Utf8) },
        { "TDRC", textBody(QStringLiteral("1987-03-04"), Utf8) },
        { "TXXX", txxxBody(QStringLiteral("MusicBrainz Album Id"), QStringLiteral("abc-123"), Utf8) },
        { "APIC", pictureBody(picture, "image/png", 3, QString::fromUtf8("Front ☺"), Utf8) },
        { "USLT", lyricsBody(QStringLiteral("Line one\nLine two"), QString(), "eng", Utf8) },
        { "TSOP", textBody(QStringLiteral("Sort, Artist"), Utf8) },
        { "PRIV", QByteArray("owner\0\x01\x02\x03", 9) },
    };
    // Too little for the edit: a TPE1 frame for "Someone" needs a 10-byte frame header, an
    // encoding byte and 7 letters, at least 18 bytes.
    spec.padding = 10;
    const QString path = dir.write("a.mp3", fileBytes(id3v2Tag(spec)));
    edit(path, [](TagFile& f) { f.v2().setArtist(QStringLiteral("Someone")); });
    const QByteArray now = readAll(path);
    // Byte 3 of the tag, right after "ID3", is the major version.
    EXPECT_EQ(now[3], '\x04'); // a 2.4 tag stays 2.4
    const Id3v2TagImage image = id3v2::parse(now);
    EXPECT_TRUE(image.problems.isEmpty()) << image.problems.join(", ").toStdString();
    // TDRC is not in this list because the written tag splits it: 1987-03-04 becomes TYER for the
    // year and TDAT for the day and month. The other original frames must survive, with TPE1
    // added.
    for (const char* id : { "TIT2", "TYER", "TDAT", "TXXX", "APIC", "USLT", "TSOP", "PRIV", "TPE1" })
        EXPECT_TRUE(image.contains(id)) << id;
    EXPECT_FALSE(image.contains("TDRC"));
    TagFile reread(path, TagFile::Access::Read);
    const auto pic = reread.v2().picture(3);
    // A fatal check, because the lines after it dereference the optional.
    ASSERT_TRUE(pic.has_value());
    EXPECT_EQ(pic->data, picture);
    EXPECT_EQ(pic->mimeType, "image/png");
    EXPECT_EQ(pic->description, QString::fromUtf8("Front ☺"));
    EXPECT_EQ(reread.v2().lyrics(), "Line one\nLine two");
    const structID3v2x row = rowOf(path);
    EXPECT_EQ(row.title, QString::fromUtf8("Titel ä"));
    EXPECT_EQ(row.year, "1987");
    EXPECT_EQ(row.noLyrics, 0);
    EXPECT_EQ(row.noPicture, 0);
}

TEST(Id3v2Write, LyricsAndPictures)
{
    TempDir dir;
    // Both front covers (type 3) surround the back cover (type 4), and the two lyrics frames
    // differ in their description, so replacing must not depend on position or description.
    const QString path = dir.write("a.mp3",
        fileBytes(id3v2Tag(spec23({
            { "APIC", pictureBody("front1", "image/jpeg", 3) },
            { "APIC", pictureBody("back", "image/jpeg", 4) },
            { "APIC", pictureBody("front2", "image/jpeg", 3) },
            { "USLT", lyricsBody(QStringLiteral("old")) },
            { "USLT", lyricsBody(QStringLiteral("older"), QStringLiteral("d")) },
        }))));
    edit(path, [](TagFile& f) {
        f.v2().setLyrics(QStringLiteral("new words"));
        f.v2().addPicture("pngdata", QStringLiteral("image/png"), 3, QStringLiteral("cover"));
    });
    TagFile a(path, TagFile::Access::Read);
    EXPECT_EQ(tagOf(path).indicesOf("USLT").size(), 1);
    EXPECT_EQ(a.v2().lyrics(), "new words");
    EXPECT_EQ(a.v2().picture(3)->data, "pngdata");
    EXPECT_EQ(a.v2().picture(4)->data, "back");
    // Three pictures become two: the new front cover takes the place of both old ones, and the
    // back cover is untouched.
    EXPECT_EQ(tagOf(path).indicesOf("APIC").size(), 2);

    // The return value tells whether a picture of that type was found; the front cover is the one
    // that remains.
    edit(path, [](TagFile& f) { EXPECT_TRUE(f.v2().removeFirstPicture(4)); });
    EXPECT_EQ(tagOf(path).indicesOf("APIC").size(), 1);
    edit(path, [](TagFile& f) {
        f.v2().setLyrics(QString());
        f.v2().removeAllPictures();
    });
    const structID3v2x row = rowOf(path);
    EXPECT_EQ(row.noLyrics, 1);
    EXPECT_EQ(row.noPicture, 1);
}

// The picture frame made for one file is shared with the next file that gets
// the same picture; any difference (bytes, type, MIME type, description)
// makes a frame of its own.
TEST(Id3v2Write, EachFileGetsThePictureItWasGiven)
{
    struct Given {
        QByteArray data;
        const char* mime;
        int type;
        const char* description;
    };
    // Each row after the first two differs from the one before: the bytes, then the MIME type, the
    // type and the description change one at a time. The repeated first row should be able to
    // share a frame, and the last row returns to the first picture after others have come between,
    // so a stale shared frame would show.
    const Given given[] = {
        { "first", "image/png", 3, "cover" },
        { "first", "image/png", 3, "cover" },
        { "other", "image/png", 3, "cover" },
        { "other", "image/jpeg", 3, "cover" },
        { "other", "image/jpeg", 4, "cover" },
        { "other", "image/jpeg", 4, "back \u00e9" },
        { "first", "image/png", 3, "cover" },
    };
    TempDir dir;
    // The files are written one after another in the same process, as sharing a frame between
    // files needs; the trace names the row that failed.
    for (int i = 0; i < int(std::size(given)); ++i) {
        SCOPED_TRACE(i);
        const Given& g = given[i];
        const QString path = dir.write(QStringLiteral("%1.mp3").arg(i),
            fileBytes(id3v2Tag(spec23({ { "TIT2", textBody(QStringLiteral("t")) } }))));
        edit(path, [&](TagFile& f) {
            f.v2().addPicture(g.data, QString::fromLatin1(g.mime), g.type, QString::fromUtf8(g.description));
        });
        TagFile read(path, TagFile::Access::Read);
        const auto picture = read.v2().picture(g.type);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->data, g.data);
        EXPECT_EQ(picture->mimeType, QString::fromLatin1(g.mime));
        EXPECT_EQ(picture->description, QString::fromUtf8(g.description));
        // The file had no picture before, so more than one frame would mean that something from an
        // earlier file came along.
        EXPECT_EQ(tagOf(path).indicesOf("APIC").size(), 1);
    }
}

TEST(Id3v2Write, RemovingLeadingBytesAndAppendedTags)
{
    TempDir dir;
    const QByteArray v1 = id3v1Titled("Title");
    const QByteArray tag = id3v2Tag(spec23({ { "TIT2", textBody(QStringLiteral("x")) } }, 4000));
    // From front to back: the tag, 50 stray bytes, audio, Lyrics3, APE and ID3v1. The two removals
    // below take bytes from opposite ends of this layout.
    const QString path
        = dir.write("a.mp3", tag + QByteArray(50, 'j') + audioFrames() + lyrics3v2("la") + apeTag("Key", "Value") + v1);
    {
        // Opened directly and not through edit(), because the tail is inspected before the cut.
        // The block closes the file before it is read again.
        TagFile f(path, TagFile::Access::Write);
        // The ID3v1 block is not counted among the appended bytes, and cutting them leaves it in
        // place at the end.
        EXPECT_EQ(f.tail().appendedBytes(), lyrics3v2("la").size() + apeTag("Key", "Value").size());
        f.cutAppendedTags();
        f.commit();
    }
    EXPECT_EQ(readAll(path), tag + QByteArray(50, 'j') + audioFrames() + v1);
    // The count runs from the start of the file, so the tag size plus the 50 stray bytes ends
    // exactly at the first audio frame.
    edit(path, [&](TagFile& f) { f.removeLeadingBytes(tag.size() + 50); });
    EXPECT_EQ(readAll(path), audioFrames() + v1);
}

TEST(Id3v2Write, WritingThroughASymbolicLinkKeepsTheLink)
{
    TempDir dir;
    // Without a tag there is no padding to write into, so this edit has to lengthen the file.
    const QString target = dir.write("real.mp3", fileBytes(QByteArray()));
    const QString link = dir.file("link.mp3");
    ASSERT_TRUE(QFile::link(target, link));
    edit(link, [](TagFile& f) { f.v2().setTitle(QStringLiteral("Via link")); });
    // Renaming a temporary file onto the link's own path would replace the link with a regular
    // file; the target has to be the one that changes.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(rowOf(target).title, "Via link");
}

// Every write step of every kind of change may fail: the file must then be
// byte for byte what it was, and no temporary file may be left behind.
TEST(Id3v2Write, AFailedWriteLeavesTheFileUnchanged)
{
    // The changes are chosen to take different write paths: "Short" fits in the space of the
    // original title, while 5000 characters exceed the 64 bytes of padding. The others touch the
    // ID3v1 block, both tags at once, or the appended tags.
    const struct Change {
        const char* name;
        std::function<void(TagFile&)> apply;
    } changes[] = {
        { "in place", [](TagFile& f) { f.v2().setTitle(QStringLiteral("Short")); } },
        { "rewrite", [](TagFile& f) { f.v2().setComment(QString(5000, 'c')); } },
        { "v1 append",
            [](TagFile& f) {
                f.ensureV1();
                f.v1().setTitle(QStringLiteral("T"));
            } },
        { "v1 and v2",
            [](TagFile& f) {
                f.v2().setTitle(QStringLiteral("Both"));
                f.v1().setArtist(QStringLiteral("Both"));
            } },
        { "cut appended", [](TagFile& f) { f.cutAppendedTags(); } },
        { "strip v1", [](TagFile& f) { f.stripV1(); } },
    };
    for (const Change& change : changes) {
        for (faults::Op op : { faults::Op::Write, faults::Op::Flush, faults::Op::Rename, faults::Op::SetLength }) {
            for (bool shortWrite : { false, true }) {
                // Count the steps of this change, then fail each in turn.
                TempDir dir;
                const QByteArray original
                    = fileBytes(id3v2Tag(spec23({ { "TIT2", textBody(QStringLiteral("Original title")) } }, 64)),
                        lyrics3v2("words") + id3v1Titled("V1"));
                QString path = dir.write("a.mp3", original);
                // Counting starts after the fixture is written, so that only the operations of the
                // edit are counted. This first run succeeds and changes the file.
                faults::startCounting();
                edit(path, change.apply);
                const int steps = faults::count(op);
                faults::disarm();
                // The steps are numbered from 1. A change that never uses this kind of operation
                // has a count of 0 and is passed over.
                for (int n = 1; n <= steps; ++n) {
                    // Puts the original back, since the counting run has changed the file, and
                    // gives each failing step the same starting point.
                    path = dir.write("a.mp3", original);
                    faults::arm(op, n, 28, shortWrite);
                    EXPECT_THROW(edit(path, change.apply), FileException) << change.name << " step " << n;
                    // Disarmed before the file is read or written again, so the fault can hit only
                    // the edit under test.
                    faults::disarm();
                    EXPECT_EQ(readAll(path), original) << change.name << " op " << int(op) << " step " << n;
                    // Hidden files are listed too, so a leftover temporary file with a leading dot
                    // is also noticed. The one file allowed is a.mp3.
                    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << change.name;
                }
            }
        }
    }
}

TEST(Id3v2Write, OtherProgramsReadWhatWeWrite)
{
    // Debian's python3 carries python3-mutagen; another python3 may come first on PATH.
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    // Importing the module is the test for its presence: Python exits with a nonzero code when the
    // import fails, and the test is then skipped, not failed.
    QProcess probe;
    probe.start(python, { QStringLiteral("-c"), QStringLiteral("import mutagen") });
    probe.waitForFinished();
    if (probe.exitCode() != 0)
        GTEST_SKIP() << "mutagen is not installed";

    TempDir dir;
    // The two frames made here must survive the edit, and the frames added by it must be readable
    // next to them, so the script prints some of both.
    Id3v2Layout spec;
    spec.version = 4;
    spec.frames = { { "TXXX", txxxBody(QStringLiteral("key"), QStringLiteral("välue"), Utf8) },
        { "APIC", pictureBody("PICTURE", "image/jpeg", 3, QStringLiteral("d")) } };
    const QString path = dir.write("a.mp3", fileBytes(id3v2Tag(spec), id3v1Titled("V1title")));
    edit(path, [](TagFile& f) {
        f.v2().setTitle(QString::fromUtf8("Ünïcode ☕"));
        f.v2().setComment(QStringLiteral("hello"));
        f.v2().setLyrics(QString::fromUtf8("lÿrics"));
        f.v2().setTrack(QStringLiteral("3/12"));
    });
    QProcess py;
    // With -c, sys.argv[0] is "-c" itself, so the path is sys.argv[1]. The script prints one value
    // per line, in the order in which the checks below read them.
    py.start(python,
        { QStringLiteral("-c"), QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(t.version[1])
print(t['TIT2'].text[0])
print(t['TXXX:key'].text[0])
print(t.getall('APIC')[0].data.decode())
print(t.getall('COMM')[0].text[0])
print(t.getall('USLT')[0].text)
print(t['TRCK'].text[0])
)"),
            path });
    py.waitForFinished();
    // A missing frame raises an exception in the script and gives a nonzero exit code; the Python
    // traceback then appears in the failure message.
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'));
    // value() returns an empty string for a line that is not there, so short output fails the
    // comparison without an index out of range.
    EXPECT_EQ(lines.value(0), "4"); // the tag's own version
    EXPECT_EQ(lines.value(1), QString::fromUtf8("Ünïcode ☕"));
    EXPECT_EQ(lines.value(2), QString::fromUtf8("välue"));
    EXPECT_EQ(lines.value(3), "PICTURE");
    EXPECT_EQ(lines.value(4), "hello");
    EXPECT_EQ(lines.value(5), QString::fromUtf8("lÿrics"));
    EXPECT_EQ(lines.value(6), "3/12");
}
