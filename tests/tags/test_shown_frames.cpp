// Reading only the frames the row shows (ShownFrames), past pictures and
// other large frames, against the reading of the whole tag: every text, flag
// and the damaged status must be the same; and the bytes read are counted.
#include "seeds/Seeds.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3v2Tag.h"
#include "tags/ShownFrames.h"
#include "tags/TagFile.h"
#include "workspace/FileLoader.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// The bytes of a file in memory; counts what is read of them.
class CountingBytes : public ByteSource {
public:
    explicit CountingBytes(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    // Gives fewer bytes than asked for at the end of the data, and none past it. With 100 bytes
    // held, 20 asked for at offset 90 gives 10, and at offset 120 the negative remainder is raised
    // to 0.
    std::int64_t readAt(std::int64_t offset, char* to, std::int64_t n) const override
    {
        // Counts calls, including those that give no bytes, so needless reads past the end show up
        // too.
        ++reads;
        const std::int64_t got = std::max<std::int64_t>(0, std::min<std::int64_t>(n, m_bytes.size() - offset));
        // With nothing to copy, the source pointer could lie outside the array, so it is not even
        // formed.
        if (got > 0)
            memcpy(to, m_bytes.constData() + offset, size_t(got));
        bytesRead += got;
        return got;
    }
    // The counters are mutable because readAt is const in ByteSource.
    mutable int reads = 0;
    mutable std::int64_t bytesRead = 0;

private:
    QByteArray m_bytes;
};

// The damaged status travels with the row, so that one comparison covers both.
struct Row {
    structID3v2x row;
    bool damaged = false;
};

// Serves as the comparison itself, not just as failure output: the tests take two rows as equal
// when these texts are. A field left out here would go unchecked.
std::string describe(const Row& r)
{
    return QStringList({ r.row.title, r.row.artist, r.row.album, r.row.year, r.row.comment, r.row.track, r.row.genre,
                           QString::number(r.row.noLyrics), QString::number(r.row.noPicture),
                           QString::number(r.row.noTag), QString::number(r.damaged) })
        .join(QStringLiteral(" | "))
        .toStdString();
}

// What the whole reading shows: the tag as TagFile reads it for a change.
Row wholeRow(const QByteArray& file)
{
    const std::int64_t declared
        = id3v2::tagSizeFromHeader(reinterpret_cast<const unsigned char*>(file.constData()), file.size());
    // A cut file declares more bytes than it has, so the region ends at whichever comes first.
    const Id3v2Tag tag = Id3v2Tag::fromRegion(file.left(qsizetype(std::min<std::int64_t>(declared, file.size()))));
    Row r;
    // The false says that there are no lyrics outside the tag. shownRow passes the same value, or
    // noLyrics could differ for a reason that has nothing to do with the reading.
    tag.readRow(r.row, false);
    r.damaged = !tag.problems().isEmpty();
    return r;
}

// Gives nullopt when readShownFrames declines and the tag has to be read whole. The first headSize
// bytes are handed over as already read, so a counter sees only the reads made beyond them.
std::optional<Row> shownRow(const QByteArray& file, qsizetype headSize, CountingBytes* counter = nullptr)
{
    // Declared outside any condition because the reference below may refer to it until the
    // function ends.
    CountingBytes own(file);
    CountingBytes& source = counter ? *counter : own;
    const auto shown = readShownFrames(source, file.left(headSize), file.size());
    if (!shown)
        return std::nullopt;
    Row r;
    r.damaged = shown->readRow(r.row, false);
    return r;
}

// Picture-like bytes: every byte value, 0xFF 0x00 pairs and "ID3"/frame ids
// now and then, so that a walk that lands in them finds no easy way out.
QByteArray imageBytes(qsizetype n)
{
    QByteArray d(n, Qt::Uninitialized);
    // A xorshift generator with a fixed start: the bytes are the same on each run, so a failure
    // can be repeated. The start must not be zero, as the generator would then give only zeros.
    std::uint32_t x = 2463534242u;
    for (qsizetype i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        d[i] = char(x >> 24);
    }
    // Starts the data like a JPEG (0xFF 0xD8), which needs n to be at least 2; the smallest size
    // used here is 300 / 4 = 75.
    d[0] = char(0xFF);
    d[1] = char(0xD8);
    // Plants a believable TIT2 header of size 5 at offset 4096 and then every 64 KiB. A walk that
    // lands inside the picture would take it for a title. Data of 4106 bytes or less gets none.
    for (qsizetype i = 4096; i + 10 < n; i += 65536)
        memcpy(d.data() + i, "TIT2\0\0\0\x05\0\0", 10);
    return d;
}

// One frame for each text of the row, plus lyrics, so that a frame missed behind a large one
// changes the description.
QList<FrameLayout> texts(int enc = Latin1)
{
    return { { "TIT2", textBody(QStringLiteral("Title \u00e9"), enc) },
        { "TPE1", textBody(QStringLiteral("Artist"), enc) }, { "TALB", textBody(QStringLiteral("Album"), enc) },
        { "TYER", textBody(QStringLiteral("2004"), enc) }, { "TRCK", textBody(QStringLiteral("3/12"), enc) },
        { "TCON", textBody(QStringLiteral("(17)Rock"), enc) },
        { "COMM", commentBody(QStringLiteral("a comment"), {}, "eng", enc) },
        { "USLT", lyricsBody(QStringLiteral("la la la"), {}, "eng", enc) } };
}

// The skips field is an expectation tested in both directions: a tag that should be read whole but
// is not fails just like the reverse.
struct Case {
    const char* name;
    QByteArray tag;
    bool skips;          // read without the whole tag
    bool isFile = false; // the file itself, not a tag to put before audio
};

// Tags with large frames in every place, of every version, and the tags
// that are read whole. `big`: the size of the large frames.
QList<Case> cases(qsizetype big)
{
    QList<Case> out;
    auto tag = [](int version, QList<FrameLayout> frames, int padding = 1024) {
        Id3v2Layout spec;
        spec.version = version;
        spec.frames = frames;
        spec.padding = padding;
        return id3v2Tag(spec);
    };
    const FrameLayout cover { "APIC", pictureBody(imageBytes(big)) };
    const FrameLayout back { "APIC", pictureBody(imageBytes(big / 3), "image/png", 4, QStringLiteral("back")) };
    // The length 34 covers the encoding byte and the three zero-ended strings (1 + 19 + 9 + 5);
    // without it the literal would end at its first byte.
    const FrameLayout geob { "GEOB", QByteArray("\0application/x-data\0file.bin\0what\0", 34) + imageBytes(big / 2) };
    const FrameLayout priv { "PRIV", QByteArray("owner\0", 6) + imageBytes(big) };
    const FrameLayout sylt { "SYLT", QByteArray("\0eng\x02\x01", 6) + imageBytes(big / 4) };

    // Both versions are needed because 2.3 writes frame sizes as plain 32-bit numbers and 2.4 with
    // 7 bits per byte.
    for (int version : { 3, 4 }) {
        out << Case { "cover before the texts", tag(version, QList<FrameLayout> { cover } + texts()), true };
        out << Case { "cover after the texts", tag(version, texts() + QList<FrameLayout> { cover }), true };
        out << Case { "cover between the texts",
            tag(version, texts().mid(0, 3) + QList<FrameLayout> { cover } + texts().mid(3)), true };
        out << Case { "several pictures",
            tag(version, QList<FrameLayout> { back, cover } + texts() + QList<FrameLayout> { back }), true };
        out << Case { "an empty picture, then a cover",
            tag(version, QList<FrameLayout> { { "APIC", pictureBody(QByteArray()) }, cover } + texts()), true };
        out << Case { "only an empty picture",
            tag(version, QList<FrameLayout> { { "APIC", pictureBody(QByteArray()) } } + texts()), true };
        out << Case { "GEOB, PRIV and SYLT",
            tag(version, QList<FrameLayout> { geob, priv } + texts() + QList<FrameLayout> { sylt }), true };
        out << Case { "frames after a large frame, no padding", tag(version, QList<FrameLayout> { priv } + texts(), 0),
            true };
        out << Case { "UTF-16 texts after a cover", tag(version, QList<FrameLayout> { cover } + texts(Utf16)), true };
        out << Case { "a picture with a long description",
            tag(version,
                QList<FrameLayout> {
                    { "APIC", pictureBody(imageBytes(big), "image/jpeg", 3, QString(3000, QLatin1Char('d'))) } }
                    + texts()),
            true };
        out << Case { "a picture of a description only",
            tag(version,
                QList<FrameLayout> {
                    { "APIC", pictureBody(QByteArray(), "image/jpeg", 3, QString(3000, QLatin1Char('d'))) } }
                    + texts()),
            true };
        out << Case { "no pictures",
            tag(version,
                texts()
                    + QList<FrameLayout> { { "TXXX",
                        txxxBody(QStringLiteral("k"), QString(9000, QLatin1Char('v'))) } }),
            true };
        // The last frame declares 5000 bytes and there is no padding to hold them, so it runs past
        // the tag's end.
        out << Case { "frame past the end after a cover",
            tag(version,
                QList<FrameLayout> { cover } + texts()
                    + QList<FrameLayout> { { "TPE2", textBody(QStringLiteral("x")), 0, 5000 } },
                0),
            false };
        // Lower-case letters are not allowed in a frame id, so the walk cannot tell what follows
        // the cover.
        out << Case { "bytes that are no frame after a cover",
            tag(version, QList<FrameLayout> { cover, { "tit2", textBody(QStringLiteral("x")) } } + texts()), false };
    }
    // Format flags: the frames are read (a damaged one makes the status).
    out << Case { "a compressed title after a cover",
        tag(3, { cover, { "TIT2", compressedBody23(textBody(QStringLiteral("zipped"))), 0x0080 } }), true };
    // The first four bytes declare 0x1000 = 4096 unpacked bytes, but no zlib data follows. The
    // frame shows nothing in the row, yet the damage must still reach the status.
    out << Case { "a damaged compressed frame after a cover",
        tag(3, QList<FrameLayout> { cover, { "GEOB", QByteArray("\0\0\x10\0garbage!", 12), 0x0080 } } + texts()),
        true };
    out << Case { "a 2.4 frame with a data length indicator after a cover",
        tag(4,
            QList<FrameLayout> {
                cover, { "TIT2", QByteArray("\0\0\0\x07", 4) + textBody(QStringLiteral("dlindic")), 0x0001 } }),
        true };
    // The flag announces a four-byte length, and the body has only two bytes.
    out << Case { "a 2.4 frame too short for its data length indicator",
        tag(4, QList<FrameLayout> { cover, { "PRIV", QByteArray("ab", 2), 0x0001 } } + texts()), true };
    // 2.4 sizes as old iTunes versions wrote them: plain 32-bit numbers.
    {
        // Built as 2.3 and then relabelled through the major version byte at offset 3. The two
        // size notations agree below 128, so it is the large cover that makes the difference
        // count.
        QByteArray t = tag(3, QList<FrameLayout> { cover } + texts());
        t[3] = 4;
        out << Case { "2.4 with plain sizes", t, true };
    }
    {
        Id3v2Layout spec;
        spec.version = 4;
        spec.footer = true;
        spec.frames = QList<FrameLayout> { cover } + texts();
        out << Case { "2.4 with a footer", id3v2Tag(spec), true };
    }
    // Read whole.
    // 2.2: frames that 2.3 renames are passed over, others are read (id3lib
    // converts or reports them).
    {
        const FrameLayout pic { "PIC", QByteArray("\0JPG\x03\0", 6) + imageBytes(big) };
        // The literal is split because a hex escape takes in all hex digits that follow:
        // "\x04back" would be read as one escape up to the "k".
        const FrameLayout png { "PIC",
            QByteArray("\0PNG\x04"
                       "back\0",
                10)
                + imageBytes(big / 3) };
        // Version 2.2 has three-letter ids and three-byte sizes in a six-byte frame header, so the
        // walk needs other steps than for 2.3 and 2.4.
        const QList<FrameLayout> texts22 { { "TT2", textBody(QStringLiteral("Title"), Utf16) },
            { "TP1", textBody(QStringLiteral("Artist")) }, { "TAL", textBody(QStringLiteral("Album")) },
            { "TYE", textBody(QStringLiteral("2004")) }, { "TRK", textBody(QStringLiteral("3")) },
            { "TCO", textBody(QStringLiteral("(17)")) }, { "COM", commentBody(QStringLiteral("c")) },
            { "ULT", lyricsBody(QStringLiteral("la")) } };
        out << Case { "2.2, picture before the texts", tag(2, QList<FrameLayout> { pic } + texts22), true };
        out << Case { "2.2, pictures and GEO around the texts",
            tag(2,
                QList<FrameLayout> { png, { "GEO", QByteArray("\0x/y\0f\0d\0", 10) + imageBytes(big / 2) } } + texts22
                    + QList<FrameLayout> { pic }),
            true };
        out << Case { "2.2, a picture of no known format",
            tag(2, QList<FrameLayout> { { "PIC", QByteArray("\0J?G\x03\0", 6) + imageBytes(big) } } + texts22), true };
        out << Case { "2.2, a cover, then a picture of no known format",
            tag(2, QList<FrameLayout> { pic, { "PIC", QByteArray("\0J?G\x03\0", 6) + imageBytes(big) } } + texts22),
            true };
        out << Case { "2.2, a frame id3lib does not know",
            tag(2, QList<FrameLayout> { pic, { "XYZ", QByteArray("abcdef") } } + texts22), true };
        out << Case { "2.2, a picture with a long description",
            tag(2,
                QList<FrameLayout> { { "PIC",
                    QByteArray("\0JPG\x03", 5) + QByteArray(3000, 'd') + QByteArray(1, '\0') + imageBytes(big) } }
                    + texts22),
            true };
    }
    {
        Id3v2Layout spec;
        spec.version = 2;
        spec.frames
            = { { "PIC", QByteArray("\0JPG\x03\0", 6) + imageBytes(big) }, { "TT2", textBody(QStringLiteral("t")) } };
        // Unsynchronisation inserts zero bytes after certain 0xFF bytes, so stored offsets no
        // longer match the frames' own; such a tag is read whole.
        spec.unsynchronise = true;
        out << Case { "2.2 unsynchronised", id3v2Tag(spec), false };
    }
    for (int version : { 3, 4 }) {
        Id3v2Layout spec;
        spec.version = version;
        spec.frames = QList<FrameLayout> { cover } + texts();
        spec.unsynchronise = true;
        out << Case { "unsynchronised", id3v2Tag(spec), false };
        // The same spec serves the following cases, so a flag is cleared before the next one is
        // set; otherwise a case would test two things at once.
        spec.unsynchronise = false;
        spec.extendedHeader = true;
        out << Case { "extended header", id3v2Tag(spec), false };
        spec.extendedHeader = false;
        QByteArray cut = id3v2Tag(spec);
        // Used as the file itself: with audio appended, its bytes would stand in for the missing
        // 100 and the tag would no longer end early.
        out << Case { "cut short by the end of the file", cut.left(cut.size() - 100), false, true };
    }
    return out;
}

QByteArray fileOf(const QByteArray& tag)
{
    Mp3Layout spec;
    spec.leading = tag;
    spec.frames = 3;
    spec.id3v1 = id3v1Titled("v1");
    return mp3File(spec);
}

QByteArray fileOf(const Case& c)
{
    // Wrapping such a case in an MP3 would undo its cut.
    if (c.isFile)
        return c.tag;
    return fileOf(c.tag);
}

} // namespace

TEST(ShownFrames, GiveTheRowAndStatusOfTheWholeTag)
{
    // With 20000 bytes the cover is larger than the biggest head below, so even that head cannot
    // hold it.
    for (const Case& c : cases(20000)) {
        const QByteArray file = fileOf(c);
        const Row whole = wholeRow(file);
        // A head of 10 bytes holds the tag header alone and 100 ends among the frames, so the
        // result must not depend on where the first read stopped.
        for (qsizetype head : { qsizetype(10), qsizetype(100), qsizetype(8192) }) {
            const auto shown = shownRow(file, head);
            EXPECT_EQ(bool(shown), c.skips) << c.name << ", head " << head;
            if (shown) {
                EXPECT_EQ(describe(*shown), describe(whole)) << c.name << ", head " << head;
            }
        }
    }
}

TEST(ShownFrames, AgreeWithTheWholeReadingOnChangedAndCutTags)
{
    // Every sample tag and the tags above with a few bytes changed or cut:
    // what is read without the whole tag shows what the whole tag shows.
    QList<QByteArray> tags = fuzz::sampleTags();
    // Small frames keep the number of variants down, since it grows with the length of the tag.
    for (const Case& c : cases(300))
        tags << c.tag;
    int compared = 0;
    for (const QByteArray& t : tags) {
        QList<QByteArray> variants { t };
        for (qsizetype cut : { qsizetype(21), t.size() / 2, t.size() - 1 })
            if (cut > 10 && cut < t.size())
                variants << t.left(cut);
        // Starts behind the ten-byte tag header, so version, flags and size stay as they were.
        // Offsets divisible by 3 get their top bit flipped, others the lowest: 10 and 23 change by
        // 0x01, 36 by 0x80.
        for (qsizetype at = 10; at < t.size(); at += 13) {
            QByteArray changed = t;
            changed[at] = char(changed[at] ^ (at % 3 == 0 ? 0x80 : 0x01));
            variants << changed;
        }
        for (const QByteArray& v : variants) {
            // A tag cut by up to 64 bytes runs on into this filler; one cut by more also runs past
            // the end of the file.
            const QByteArray file = v + QByteArray(64, char(0x55));
            // A refusal is a valid answer for a changed tag, so only accepted variants are
            // compared.
            if (const auto shown = shownRow(file, 10)) {
                ++compared;
                EXPECT_EQ(describe(*shown), describe(wholeRow(file))) << v.toHex().toStdString();
            }
        }
    }
    // Without this, a reader that refused everything would pass.
    EXPECT_GT(compared, 500);
}

TEST(ShownFrames, ReadLittleMoreThanTheFirstBytesPastLargeFrames)
{
    // As a file is opened: the first 8 KiB are read already.
    constexpr qsizetype kHead = 8192;
    const QList<Case> all = cases(2 * 1024 * 1024);
    for (const Case& c : all) {
        // (Frames whose decoding can report damage are read whole.)
        const QByteArray name(c.name);
        // Cases are left out by words in their names, so renaming one can bring it under the
        // limits below or take it out.
        if (!c.skips || name.contains("long description") || name.contains("compressed")
            || name.contains("length indicator") || name.contains("no known format"))
            continue;
        const QByteArray file = fileOf(c);
        CountingBytes counter(file);
        ASSERT_TRUE(shownRow(file, kHead, &counter)) << c.name;
        EXPECT_LT(counter.bytesRead, 64 * 1024) << c.name << ": " << counter.bytesRead << " bytes";
        // 2.3: one more read where the frames continue after each large frame.
        if (c.tag[3] == 3) {
            // The limit fits the cases with the most large frames, three of them: with GEOB, PRIV,
            // the texts and SYLT, the walk resumes after GEOB, after PRIV and after SYLT.
            EXPECT_LE(counter.reads, 3) << c.name;
        }
    }
    // Frames after a 3 MB frame: one more read.
    Id3v2Layout spec;
    spec.frames = QList<FrameLayout> { { "PRIV", QByteArray("owner\0", 6) + imageBytes(3 * 1024 * 1024) } } + texts();
    const QByteArray file = fileOf(id3v2Tag(spec));
    CountingBytes counter(file);
    ASSERT_TRUE(shownRow(file, kHead, &counter));
    // The head already holds the PRIV frame's header, which tells where the next frame starts; one
    // read there brings in all the texts.
    EXPECT_EQ(counter.reads, 1);
    EXPECT_LE(counter.bytesRead, 8192);
    EXPECT_EQ(describe(*shownRow(file, kHead)), describe(wholeRow(file)));
}

TEST(ShownFrames, AFileOpenedToReadShowsWhatAFileOpenedToWriteShows)
{
    TempDir dir;
    int n = 0;
    for (const Case& c : cases(2 * 1024 * 1024)) {
        const QString path = dir.write(QStringLiteral("f%1.mp3").arg(n++), fileOf(c));
        // Read access may put off the frame list, while Write access builds it at once and so
        // gives the reference.
        const TagFile reading(path, TagFile::Access::Read);
        Row fast;
        fast.damaged = reading.readV2Row(fast.row);
        TagFile full(path, TagFile::Access::Write);
        Row slow;
        full.v2().readRow(slow.row, full.tail().lyrics3HasLyrics);
        slow.damaged = !full.v2().problems().isEmpty();
        EXPECT_EQ(describe(fast), describe(slow)) << c.name;
        // The sizes are compared before frames() is called, so they test what was known without
        // the whole tag.
        EXPECT_EQ(reading.leadingTagSize(), full.leadingTagSize()) << c.name;
        EXPECT_EQ(reading.declaredLeadingTagSize(), full.declaredLeadingTagSize()) << c.name;
        // Asking for the frames afterwards reads the whole tag.
        EXPECT_EQ(reading.v2().frames(), full.v2().frames()) << c.name;
        EXPECT_EQ(reading.v2().problems(), full.v2().problems()) << c.name;
    }
}

namespace {

// Bytes this process has read from files so far (read system calls).
std::int64_t bytesReadByProcess()
{
    // The counter is kept for the whole process, so another thread reading at the same time would
    // raise it. Where the file does not exist, -1 tells the caller that nothing can be measured.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

TEST(ShownFrames, LoadingAFileWithA2MBCoverReadsWellUnder64KiB)
{
    TempDir dir;
    for (int version : { 3, 4 }) {
        // With the cover last, nothing the row shows lies behind it, but the loader must still
        // learn that a picture exists without reading it.
        for (bool coverFirst : { true, false }) {
            Id3v2Layout spec;
            spec.version = version;
            const QList<FrameLayout> cover { { "APIC", pictureBody(imageBytes(2 * 1024 * 1024)) } };
            spec.frames = coverFirst ? cover + texts() : texts() + cover;
            spec.padding = 2048;
            const QString path
                = dir.write(QStringLiteral("cover%1%2.mp3").arg(version).arg(coverFirst), fileOf(id3v2Tag(spec)));
            LoadedFile loaded;
            // Taken after the file is written, so that building it stays out of the difference.
            // The difference does include reading /proc/self/io itself, which is small against the
            // limit.
            const std::int64_t before = bytesReadByProcess();
            if (before < 0)
                GTEST_SKIP() << "no /proc/self/io";
            loadFileRecords(path, loaded);
            const std::int64_t read = bytesReadByProcess() - before;
            EXPECT_LT(read, 64 * 1024) << "version " << version << ", cover first " << coverFirst;
            EXPECT_EQ(loaded.v2.title, QStringLiteral("Title \u00e9"));
            // A zero means that the picture was found, although the limit above rules out that its
            // 2 MiB were read.
            EXPECT_EQ(loaded.v2.noPicture, 0);
            EXPECT_EQ(loaded.v2.noLyrics, 0);
            EXPECT_TRUE(loaded.status.isOk());
        }
    }
}
