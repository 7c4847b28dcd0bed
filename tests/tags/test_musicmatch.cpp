// MusicMatch tags at the end of files: found stacked with the other appended
// tags, measured as id3lib measures them, and never found in damaged bytes.
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3lib.h"
#include "tags/TagFile.h"
#include "tags/TailTags.h"

#include <gtest/gtest.h>
#include <id3/tag.h>

using namespace zr;
using namespace zr::test;

namespace {

QByteArray audio()
{
    return mpegStream(MpegFrameLayout(), 6);
}

// A 2 KiB leading tag, as a tagger adds one in front of a file.
QByteArray leadingTag()
{
    return id3v2EmptyTag(2048);
}

// The header in the form id3lib recognises: the signature first.
QByteArray signatureFirstHeader(QByteArray tag)
{
    tag.replace(0, 18, QByteArray("18273645") + QByteArray(10, '\0'));
    return tag;
}

std::int64_t id3libAppendedBytes(const QString& path)
{
    const auto guard = id3lib::lock();
    ID3_Tag tag;
    tag.Link(QFile::encodeName(path).constData(), ID3TT_ALL);
    return std::int64_t(tag.GetAppendedBytes());
}

TailTags scan(const QByteArray& file, std::int64_t leadingEnd)
{
    const RangeReader read
        = [&](std::int64_t offset, std::int64_t size) { return file.mid(qsizetype(offset), qsizetype(size)); };
    return scanTailTags(file.size(), leadingEnd, file.right(4096), read);
}

struct Case {
    const char* name;
    bool leading;       // the file has a leading tag
    std::int64_t shift; // how far the tag moved after it was written
    QByteArray before;  // appended tags before the MusicMatch tag
    QByteArray after;   // and between it and the ID3v1 block
    MusicMatchLayout mm;
    bool id3v1;
    // What id3lib does not count: APE tags, a Lyrics3 tag not followed by
    // the ID3v1 block, a header that starts with zero bytes (it looks for
    // the signature first); -1: id3lib finds no tag.
    std::int64_t id3libMisses;
};

MusicMatchLayout mmSpec(
    bool header, const QByteArray& version = "3.00", int metadataSize = 7868, const QByteArray& image = {})
{
    MusicMatchLayout s;
    s.header = header;
    s.version = version;
    s.metadataSize = metadataSize;
    s.image = image;
    return s;
}

QList<Case> cases()
{
    const QByteArray ape = apeTag("Title", "Ape");
    const QByteArray lyrics = lyrics3v2("words");
    return {
        { "alone", false, 0, {}, {}, mmSpec(false), false, 0 },
        { "with ID3v1", false, 0, {}, {}, mmSpec(false), true, 0 },
        { "with a header", false, 0, {}, {}, mmSpec(true), true, 256 },
        { "after Lyrics3 v2", true, 0, lyrics, {}, mmSpec(false), true, lyrics.size() },
        { "after Lyrics3 v2, with a header", true, 0, lyrics, {}, mmSpec(true), true, lyrics.size() + 256 },
        { "before Lyrics3 v2", true, 0, {}, lyrics, mmSpec(false), true, 0 },
        { "after APE", false, 0, ape, {}, mmSpec(false), true, ape.size() },
        { "with an image", true, 0, {}, {}, mmSpec(false, "3.00", 7868, QByteArray(3000, 'I')), true, 0 },
        { "version 3.05", false, 0, {}, {}, mmSpec(false, "3.05", 8004), true, 0 },
        { "moved behind a new leading tag", true, 2048, {}, {}, mmSpec(false, "3.00", 7868, "IMG"), true, 0 },
        { "moved behind a new leading tag, with a header", true, 2048, {}, lyrics, mmSpec(true), true, 256 },
        { "moved, version 3.05", true, 2048, {}, {}, mmSpec(false, "3.05", 8132), true, 0 },
        { "moved forward: its leading tag was removed", false, -2048, {}, {}, mmSpec(false), true, 0 },
        // Only the offsets tell where this one starts: id3lib knows only the
        // documented sizes and then counts no tag (but the 48-byte footer).
        { "metadata of an unlisted size", false, 0, {}, {}, mmSpec(false, "3.05", 7000), true, -1 },
    };
}

} // namespace

TEST(MusicMatch, FoundAndMeasuredAsId3libDoes)
{
    TempDir dir;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const QByteArray lead = c.leading ? leadingTag() : QByteArray();
        MusicMatchLayout spec = c.mm;
        spec.writtenAt = lead.size() + audio().size() + c.before.size() - c.shift;
        const QByteArray mm = musicMatchTag(spec);
        const QByteArray v1 = c.id3v1 ? id3v1Titled("Kept") : QByteArray();
        const QString path = dir.write(QStringLiteral("a.mp3"), lead + audio() + c.before + mm + c.after + v1);

        const TagFile file(path, TagFile::Access::Read);
        const TailTags& t = file.tail();
        EXPECT_TRUE(t.hasMusicMatch);
        EXPECT_EQ(t.hasId3v1, c.id3v1);
        EXPECT_EQ(t.appendedStart, lead.size() + audio().size());
        const std::int64_t ours = t.appendedBytes() + v1.size();
        EXPECT_EQ(ours, c.before.size() + mm.size() + c.after.size() + v1.size());
        if (c.id3libMisses >= 0) {
            EXPECT_EQ(id3libAppendedBytes(path), ours - c.id3libMisses);
        }
    }
}

TEST(MusicMatch, Id3libAgreesOnAHeaderThatStartsWithTheSignature)
{
    TempDir dir;
    MusicMatchLayout spec = mmSpec(true);
    spec.writtenAt = audio().size();
    const QByteArray mm = signatureFirstHeader(musicMatchTag(spec));
    const QString path = dir.write(QStringLiteral("a.mp3"), audio() + mm + id3v1Titled("Kept"));
    const TagFile file(path, TagFile::Access::Read);
    EXPECT_EQ(file.tail().appendedStart, audio().size());
    EXPECT_EQ(id3libAppendedBytes(path), mm.size() + 128);
}

// A large image in the tag is never read: the scan reads the footers and a
// few small pieces.
TEST(MusicMatch, TheScanReadsAroundALargeTag)
{
    MusicMatchLayout spec = mmSpec(true, "3.00", 7868, QByteArray(4 << 20, 'I'));
    const QByteArray lyrics = lyrics3v2("words");
    spec.writtenAt = audio().size() + lyrics.size();
    const QByteArray file = audio() + lyrics + musicMatchTag(spec) + id3v1Titled("Kept");
    std::int64_t readBytes = 0;
    int reads = 0;
    const RangeReader read = [&](std::int64_t offset, std::int64_t size) {
        readBytes += size;
        ++reads;
        return file.mid(qsizetype(offset), qsizetype(size));
    };
    const TailTags t = scanTailTags(file.size(), 0, file.right(4096), read);
    EXPECT_TRUE(t.hasMusicMatch);
    EXPECT_EQ(t.lyrics3Version, 2);
    EXPECT_EQ(t.appendedStart, audio().size());
    EXPECT_LT(readBytes, 16 * 1024);
    EXPECT_LE(reads, 10);
}

TEST(MusicMatch, DamagedTagsAreNotTakenForOne)
{
    MusicMatchLayout spec = mmSpec(false);
    spec.writtenAt = 2048 + audio().size();
    const QByteArray mm = musicMatchTag(spec);
    const QByteArray footer = mm.right(48);
    auto offsetsOf = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t e) {
        QByteArray out;
        for (std::uint32_t v : { a, b, c, d, e })
            out.append(char(v)).append(char(v >> 8)).append(char(v >> 16)).append(char(v >> 24));
        return out;
    };
    QByteArray badVersion = mm;
    badVersion.replace(mm.size() - 16, 4, "3.0x");
    QByteArray unordered = mm;
    unordered.replace(mm.size() - 68, 20, offsetsOf(9, 5, 1, 0xFFFFFFFF, 3));
    // The image size after the extension disagrees with the offsets.
    QByteArray wrongImageSize = mm;
    wrongImageSize[4] = 7;
    const QByteArray lead = leadingTag();
    const QByteArray v1 = id3v1Titled("Kept");
    struct Damaged {
        const char* name;
        QByteArray file;
        std::int64_t leadingEnd;
        std::int64_t start; // where the tag starts, -1: no tag
    } table[] = {
        { "lone footer, absurd offsets", lead + audio() + offsetsOf(~0u, ~0u, ~0u, ~0u, ~0u) + footer + v1, 2048, -1 },
        { "lone footer, zero offsets", lead + audio() + offsetsOf(0, 0, 0, 0, 0) + footer + v1, 2048, -1 },
        { "lone footer, offsets before the file", audio() + offsetsOf(0, 4, 8, 12, 268) + footer, 0, -1 },
        { "first bytes lost", lead + audio() + mm.mid(300) + v1, 2048, -1 },
        { "only the last bytes", mm.right(5000) + v1, 0, -1 },
        { "reaching into the leading tag", lead + audio() + mm + v1, 2048 + audio().size() + 1, -1 },
        { "version that is not a number", lead + audio() + badVersion + v1, 2048, -1 },
        { "image size that disagrees", lead + audio() + wrongImageSize + v1, 2048, -1 },
        // Offsets that make no sense, but the layout of a tag without an
        // image holds: the tag is still found.
        { "unordered offsets", lead + audio() + unordered + v1, 2048, 2048 + audio().size() },
    };
    for (const Damaged& d : table) {
        SCOPED_TRACE(d.name);
        const TailTags t = scan(d.file, d.leadingEnd);
        EXPECT_EQ(t.hasMusicMatch, d.start >= 0);
        EXPECT_EQ(t.appendedStart, d.start);
    }
}
