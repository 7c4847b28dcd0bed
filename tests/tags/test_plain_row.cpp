// The row of a plain ID3v2.3 tag read straight from its bytes
// (Id3v2Tag::readPlainRow, what a folder load uses) against the full reading
// (the frame list, then readRow): both must give the same texts and flags
// for every tag the fast reading accepts, and the fast reading must refuse
// every tag the full reading finds a problem in.
#include "seeds/Seeds.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3v2Tag.h"
#include "tags/TagFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

std::string describe(const structID3v2x& r)
{
    return QStringList({ r.title, r.artist, r.album, r.year, r.comment, r.track, r.genre, QString::number(r.noLyrics),
                           QString::number(r.noPicture), QString::number(r.noTag) })
        .join(QStringLiteral(" | "))
        .toStdString();
}

bool sameRow(const structID3v2x& a, const structID3v2x& b)
{
    return a.title == b.title && a.artist == b.artist && a.album == b.album && a.year == b.year
        && a.comment == b.comment && a.track == b.track && a.genre == b.genre && a.noLyrics == b.noLyrics
        && a.noPicture == b.noPicture && a.noTag == b.noTag;
}

// Plain 2.3 tags that reach every rule of the row, and a few that are not
// plain.
QList<QByteArray> rowTags()
{
    QList<QByteArray> out;
    auto tag = [&](QList<FrameLayout> frames, int padding = 0) {
        Id3v2Layout spec;
        spec.frames = frames;
        spec.padding = padding;
        out << id3v2Tag(spec);
    };
    for (int enc : { Latin1, Utf16, Utf16Be, Utf8 }) {
        tag({ { "TIT2", textBody(QStringLiteral("T\u00eftle \u65e5"), enc) },
                { "TPE1", textBody(QStringLiteral("Artist"), enc) }, { "TALB", textBody(QStringLiteral("Album"), enc) },
                { "TYER", textBody(QStringLiteral("1999"), enc) }, { "TRCK", textBody(QStringLiteral("3/12"), enc) },
                { "TCON", textBody(QStringLiteral("(17)Rock"), enc) },
                { "COMM", commentBody(QStringLiteral("a comment"), {}, "eng", enc) } },
            64);
    }
    // The lead artist's stand-ins, one at a time.
    for (const char* id : { "TPE2", "TPE3", "TCOM" })
        tag({ { id, textBody(QStringLiteral("Stand-in")) }, { "TIT2", textBody(QStringLiteral("x")) } });
    tag({ { "TPE1", textBody(QString()) }, { "TPE2", textBody(QStringLiteral("Band")) } });
    // Comments: described, iTunes data, the ID3v1 copy, several.
    tag({ { "COMM", commentBody(QStringLiteral("iTunes"), QStringLiteral("iTunNORM")) },
        { "COMM", commentBody(QStringLiteral("copy"), QStringLiteral("ID3v1 Comment")) } });
    tag({ { "COMM", commentBody(QStringLiteral("described"), QStringLiteral("note")) },
        { "COMM", commentBody(QStringLiteral("plain")) } });
    tag({ { "COMM", commentBody(QStringLiteral("only the copy"), QStringLiteral("ID3v1 Comment")) } });
    // Genres: numbers, lists, free text, refinements.
    for (const char* genre :
        { "(17)", "17", "(17)(80)", "Rock/Pop", "(255)", "(RX)(CR)", "((text)", "Trip-Hop", "(17)Rock" })
        tag({ { "TCON", textBody(QString::fromLatin1(genre)) } });
    tag({ { "TCON", textBody(QStringLiteral("Rock")) }, { "TCON", textBody(QStringLiteral("Pop")) } });
    // Several values in one frame, repeated frames.
    tag({ { "TPE1", textBodyRaw(QByteArray("One\0Two", 7)) }, { "TPE1", textBody(QStringLiteral("Second frame")) } });
    // Lyrics and pictures, with and without data.
    tag({ { "USLT", lyricsBody(QStringLiteral("la la")) } });
    tag({ { "APIC", pictureBody(QByteArray("\xff\xd8\xff", 3)) } });
    tag({ { "APIC", pictureBody(QByteArray()) } });
    tag({ { "APIC", QByteArray("\x01image/png\0\x03", 12) } });
    // Other frames around the row's.
    tag({ { "TXXX", txxxBody(QStringLiteral("k"), QStringLiteral("v")) }, { "TIT2", textBody(QStringLiteral("t")) },
        { "PRIV", QByteArray("owner\0data", 10) }, { "TENC", textBody(QStringLiteral("enc")) } });
    // Not plain: format flags, an empty frame, a frame past the end, junk,
    // unsynchronisation, an extended header, a cut tag.
    tag({ { "TIT2", compressedBody23(textBody(QStringLiteral("zipped"))), 0x0080 } });
    tag({ { "TIT2", textBody(QStringLiteral("grouped")), 0x0020 } });
    tag({ { "TIT2", QByteArray() }, { "TPE1", textBody(QStringLiteral("after")) } });
    tag({ { "TIT2", textBody(QStringLiteral("long")), 0, 500 } });
    {
        Id3v2Layout spec;
        spec.frames = { { "TIT2", textBody(QStringLiteral("ok")) } };
        QByteArray t = id3v2Tag(spec) + "junkjunkjunk";
        t[9] = char(t[9] + 12);
        out << t;
        spec.unsynchronise = true;
        spec.frames = { { "TIT2", textBody(QStringLiteral("\u00ff\u00e0")) } };
        out << id3v2Tag(spec);
        spec.unsynchronise = false;
        spec.extendedHeader = true;
        out << id3v2Tag(spec);
        spec.extendedHeader = false;
        out << id3v2Tag(spec).left(15);
    }
    return out;
}

// Every tag, then each cut short at a few places and with a few bytes
// changed (a cheap fuzz of the same inputs).
QList<QByteArray> withVariants(const QList<QByteArray>& tags)
{
    QList<QByteArray> out;
    for (const QByteArray& t : tags) {
        out << t;
        for (qsizetype cut : { qsizetype(10), qsizetype(21), t.size() / 2, t.size() - 1 })
            if (cut > 0 && cut < t.size())
                out << t.left(cut);
        for (qsizetype at = 10; at < t.size(); at += 7) {
            QByteArray changed = t;
            changed[at] = char(changed[at] ^ (at % 3 == 0 ? 0x80 : 0x01));
            out << changed;
        }
    }
    return out;
}

QList<QByteArray> findings()
{
    QList<QByteArray> out;
    const QDir dir(QStringLiteral(ZR_TESTS_DIR "/hostile/findings"));
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out << f.readAll();
    }
    return out;
}

} // namespace

TEST(PlainRow, AgreesWithTheFullReadingOnEverySampleAndVariant)
{
    const QList<QByteArray> inputs = withVariants(rowTags() + fuzz::sampleTags() + findings());
    int plain = 0;
    for (const QByteArray& region : inputs) {
        for (bool lyricsElsewhere : { false, true }) {
            structID3v2x fast;
            fast.title = QStringLiteral("untouched");
            if (!Id3v2Tag::readPlainRow(region, fast, lyricsElsewhere)) {
                EXPECT_EQ(fast.title, QStringLiteral("untouched"));
                continue;
            }
            ++plain;
            const Id3v2Tag full = Id3v2Tag::fromRegion(region);
            EXPECT_TRUE(full.problems().isEmpty()) << region.toHex().toStdString();
            structID3v2x slow;
            full.readRow(slow, lyricsElsewhere);
            EXPECT_TRUE(sameRow(fast, slow))
                << region.toHex().toStdString() << "\n fast: " << describe(fast) << "\n full: " << describe(slow);
        }
    }
    // Most inputs are plain 2.3 tags: the comparison is not empty.
    EXPECT_GT(plain, 200);
}

TEST(PlainRow, AFileOpenedToReadGivesTheRowAndStatusOfTheFullReading)
{
    TempDir dir;
    int n = 0;
    for (const QByteArray& tag : rowTags() + fuzz::sampleTags()) {
        Mp3Layout spec;
        spec.leading = tag;
        spec.frames = 4;
        spec.appended = n % 3 == 0 ? lyrics3v2("lyrics") : QByteArray();
        spec.id3v1 = id3v1Titled("v1");
        const QString path = dir.file(QStringLiteral("f%1.mp3").arg(n++));
        dir.write(QFileInfo(path).fileName(), mp3File(spec));

        const TagFile reading(path, TagFile::Access::Read);
        structID3v2x fast;
        const bool damaged = reading.readV2Row(fast);
        TagFile full(path, TagFile::Access::Write); // never put off: the frame list at once
        structID3v2x slow;
        full.v2().readRow(slow, full.tail().lyrics3HasLyrics);
        EXPECT_TRUE(sameRow(fast, slow)) << tag.toHex().toStdString();
        EXPECT_EQ(damaged, !full.v2().problems().isEmpty()) << tag.toHex().toStdString();
        EXPECT_EQ(reading.leadingTagSize(), full.leadingTagSize());
        // Asking for the frames afterwards still gives the whole tag.
        EXPECT_EQ(reading.v2().frames(), full.v2().frames());
    }
}
