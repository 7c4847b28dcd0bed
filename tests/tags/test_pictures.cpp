// Picture bytes: the type table, the MIME type from content, the checks
// that refuse what is no whole picture, and reading a stored picture.
#include "platform/FileException.h"
#include "support/Id3v2Builder.h"
#include "support/ImageBytes.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Pictures.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zr;
using namespace zr::test;

// Feeds hand-built image bytes and ID3v2 tags to the picture functions and compares the answers
// with known ones. Bytes in memory go through checkPictureBytes and files through loadPictureFile;
// both answer with a PictureLoadResult, where ok() separates data and MIME type from an error
// text. readPicture works on an MP3 file instead and answers with an optional, or throws when the
// file is missing. The tests share no state, and those that need files make their own TempDir.
TEST(PictureTypes, TableCodesAndTexts)
{
    // The loop below indexes the table up to kPictureTypeCount, so a wrong size has to end the
    // test here.
    ASSERT_EQ(pictureTypes().size(), std::size_t(kPictureTypeCount));
    for (int i = 0; i < kPictureTypeCount; ++i) {
        EXPECT_EQ(pictureTypes()[std::size_t(i)].code, i);
        // The round trip also proves the texts distinct: if two types shared one, the lookup could
        // give back only one of their codes.
        EXPECT_EQ(pictureTypeCode(pictureTypeText(i)), i);
    }
    EXPECT_EQ(pictureTypeText(3), "Cover (front)");
    EXPECT_EQ(pictureTypeText(17), "A bright coloured fish");
    // Codes on both sides of the table, 21 and -1, fall back to a text instead of indexing out of
    // range.
    EXPECT_EQ(pictureTypeText(21), "Other");
    EXPECT_EQ(pictureTypeText(-1), "Other");
    // The lookup is case-sensitive, and an unknown text gives -1 because 0 is itself a valid code.
    EXPECT_EQ(pictureTypeCode(QStringLiteral("cover (front)")), -1);
}

TEST(PictureBytes, MimeTypeFromContentNotName)
{
    struct Case {
        QByteArray bytes;
        const char* mime;
        const char* suffix;
    };
    // Recognition needs only the leading signature: "BM" and 30 zero bytes count as a BMP here,
    // though that is no whole picture. Literals with zero bytes inside pass their length, such as
    // 16 for the WebP start, since QByteArray would otherwise stop at the first zero.
    const Case cases[] = {
        { structuralJpeg(), "image/jpeg", "jpg" },
        { structuralPng(), "image/png", "png" },
        { QByteArray("GIF89a") + QByteArray(20, '\1') + QByteArray(1, ';'), "image/gif", "gif" },
        { QByteArray("BM") + QByteArray(30, '\0'), "image/bmp", "bmp" },
        { QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp", "webp" },
        { QByteArray("II*\0", 4) + QByteArray(10, '\0'), "image/tiff", "tif" },
        { QByteArray("ID3\3\0\0\0\0\0\0", 10), "", "bin" },
        { QByteArray("hello, world"), "", "bin" },
        { QByteArray(), "", "bin" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imageMimeFromContent(c.bytes), QString::fromLatin1(c.mime)) << c.bytes.left(8).toHex().constData();
        EXPECT_EQ(suffixForImageMime(QString::fromLatin1(c.mime)), QString::fromLatin1(c.suffix));
    }
    // A PNG named .jpg is a PNG.
    TempDir dir;
    const PictureLoadResult r = loadPictureFile(dir.write("cover.jpg", structuralPng()));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.mimeType, "image/png");
    EXPECT_EQ(r.data, structuralPng());
}

TEST(PictureBytes, RefusesWhatIsNoWholePicture)
{
    // The 500 bytes of filler make room for cuts that land inside the data, such as png.left(60).
    const QByteArray jpeg = structuralJpeg(QByteArray(500, 'x'));
    const QByteArray png = structuralPng(QByteArray(500, 'x'));
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* words;
    };
    // Most rows break one thing in otherwise plausible bytes. The BMP header declares 0x1000 =
    // 4096 bytes but only 106 follow. The looping TIFF has its first directory at offset 8, with
    // no entries and a next offset of 8 again, so a reader that follows it blindly would not end.
    // The VP8X file has consistent sizes (4 + 8 + 6 = 18 = 0x12) and lacks only an image chunk.
    const Case cases[] = {
        { "empty", QByteArray(), "empty" },
        { "text", QByteArray("just some text\n"), "not a picture" },
        { "mp3", QByteArray("ID3\3\0\0\0\0\0\0", 10) + QByteArray(100, '\0'), "not a picture" },
        { "jpeg without its end", jpeg.left(jpeg.size() - 2), "cut short" },
        { "jpeg cut in its header", jpeg.left(12), "cut short" },
        { "png without IEND", png.left(png.size() - 12), "cut short" },
        { "png cut in a chunk", png.left(60), "cut short" },
        { "gif without trailer", QByteArray("GIF89a") + QByteArray(40, '\1'), "cut short" },
        { "bmp shorter than its header says", QByteArray("BM\x00\x10\x00\x00", 6) + QByteArray(100, '\0'),
            "cut short" },
        { "tiff cut before its directory", tiny16x16Tiff().left(100), "cut short" },
        { "tiff cut in its directory", tiny16x16Tiff().left(tiny16x16Tiff().size() - 10), "cut short" },
        { "big-endian tiff cut before its directory", tiny16x16Tiff(true).left(100), "cut short" },
        { "tiff cut in its pixels", tiny16x16Tiff(false, true).left(200), "cut short" },
        { "tiff without image data", tiny16x16Tiff(false, true).left(8) + QByteArray("\0\0\0\0\0\0", 6), "cut short" },
        { "tiff whose directories loop", QByteArray("II*\0\x08\0\0\0\0\0\x08\0\0\0", 14), "cut short" },
        { "webp cut short", tinyWebp().left(20), "cut short" },
        { "webp without image data", QByteArray("RIFF\x12\0\0\0WEBPVP8X\x06\0\0\0", 20) + QByteArray(6, '\0'),
            "cut short" },
        { "webp chunk past its container", tinyWebp().left(12) + QByteArray("VP8L\x40\0\0\0", 8) + tinyWebp().mid(20),
            "cut short" },
        { "icon cut in its image", tinyIco().left(60), "cut short" },
        { "icon cut in its directory", tinyIco().left(22), "cut short" },
        { "icon of no images", QByteArray("\0\0\1\0\0\0", 6) + QByteArray(40, '\0'), "cut short" },
        { "over 16 MiB", structuralJpeg(QByteArray(int(kMaxLoadedPictureBytes), 'z')), "up to 16 MiB" },
    };
    for (const Case& c : cases) {
        const PictureLoadResult r = checkPictureBytes(c.bytes);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_TRUE(r.error.contains(QLatin1String(c.words))) << c.what << ": " << r.error.toStdString();
        // A refusal must not hand out the bytes, or a caller could store them despite the error.
        EXPECT_TRUE(r.data.isEmpty()) << c.what;
    }
    // Bytes after a JPEG's end marker (camera trailers) are accepted.
    EXPECT_TRUE(checkPictureBytes(jpeg + QByteArray(40, '\0')).ok());
    EXPECT_TRUE(checkPictureBytes(jpeg).ok());
    EXPECT_TRUE(checkPictureBytes(png).ok());
    // Every whole picture of each kind is taken, with its MIME type.
    const struct {
        QByteArray bytes;
        const char* mime;
    } whole[] = {
        { tiny16x16Tiff(), "image/tiff" },
        { tiny16x16Tiff(true), "image/tiff" },
        { tiny16x16Tiff(false, true), "image/tiff" },
        { tiny16x16Tiff(true, true), "image/tiff" },
        { tinyWebp(), "image/webp" },
        { tinyIco(), "image/x-icon" },
    };
    for (const auto& w : whole) {
        const PictureLoadResult r = checkPictureBytes(w.bytes);
        EXPECT_TRUE(r.ok()) << w.mime << ": " << r.error.toStdString();
        EXPECT_EQ(r.mimeType, QString::fromLatin1(w.mime));
    }
}

TEST(PictureBytes, UnreadableFilesGiveTheSystemsReason)
{
    TempDir dir;
    PictureLoadResult r = loadPictureFile(dir.file(QStringLiteral("missing.png")));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QLatin1String("No such file"))) << r.error.toStdString();
    // Opening a directory must fail too; its wording is left open.
    r = loadPictureFile(dir.path());
    EXPECT_FALSE(r.ok());
    // Root may read a file whatever its mode, so the locked file would load and the check would
    // fail.
    if (::geteuid() != 0) {
        const QString locked = dir.write("locked.png", structuralPng());
        ::chmod(QFile::encodeName(locked).constData(), 0);
        r = loadPictureFile(locked);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QLatin1String("denied"))) << r.error.toStdString();
    }
}

namespace {

QByteArray tag(const QList<FrameLayout>& frames)
{
    Id3v2Layout spec;
    spec.frames = frames;
    spec.padding = 64;
    return id3v2Tag(spec);
}

} // namespace

TEST(StoredPictures, FirstOfTheTypeAndDamagedFramesCountAsNone)
{
    TempDir dir;
    const QByteArray audio = mpegStream(MpegFrameLayout(), 4);
    const QString file = dir.write("a.mp3",
        tag({ { "APIC", pictureBody("front-1", "image/png", 3, QStringLiteral("one")) },
            { "APIC", pictureBody("front-2", "image/png", 3, QStringLiteral("two")) },
            { "APIC", pictureBody("back", "image/jpeg", 4) }, { "USLT", lyricsBody(QStringLiteral("la la")) } })
            + audio);
    // Two frames have type 3; the first in tag order wins, and its description and MIME type must
    // come from that same frame.
    auto front = readPicture(file, 3);
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->data, "front-1");
    EXPECT_EQ(front->description, "one");
    EXPECT_EQ(front->mimeType, "image/png");
    // Type 0 is no wildcard: the tag holds only types 3, 3 and 4.
    EXPECT_FALSE(readPicture(file, 0).has_value());
    EXPECT_EQ(readLyrics(file), "la la");

    // A picture frame too short to hold its fields reads as no picture.
    const QString damaged = dir.write("d.mp3", tag({ { "APIC", QByteArray("\0", 1) } }) + audio);
    // Type 0 is asked for as well, because a type left at zero by a failed parse would match it.
    EXPECT_FALSE(readPicture(damaged, 0).has_value());
    EXPECT_FALSE(readPicture(damaged, 3).has_value());
    // A missing file throws, which keeps it apart from a file that merely has no such picture.
    EXPECT_THROW(readPicture(dir.file(QStringLiteral("gone.mp3")), 3), FileException);
}
