// Inputs the fuzz targets found, kept with the behaviour they now get. Each
// file in findings/ is named after the target that found it; the first three
// bytes of a round-trip input choose the changes, the rest starts the file.
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3lib.h"
#include "tags/Id3v1.h"
#include "tags/TagFile.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

QByteArray finding(const char* name)
{
    return readAll(QStringLiteral(ZR_TESTS_DIR "/hostile/findings/") + QString::fromLatin1(name));
}

// The file the round-trip target builds from an input.
QByteArray roundTripFile(const QByteArray& input)
{
    return input.mid(3) + mpegStream(MpegFrameLayout(), 3) + ((input[2] & 1) ? id3v1Titled("V1") : QByteArray());
}

} // namespace

// A tag whose size runs past the end of the file took the audio with it
// when written back.
TEST(Findings, RoundTripTagPastEndIsNotWritten)
{
    const QByteArray original = roundTripFile(finding("roundtrip-tag-past-end.bin"));
    TempDir dir;
    const QString path = dir.write(QStringLiteral("a.mp3"), original);
    TagFile file(path, TagFile::Access::Write);
    file.v2().setArtist(QStringLiteral("Artist"));
    try {
        file.commit();
        ADD_FAILURE() << "written";
    } catch (const FileException& e) {
        EXPECT_EQ(e.cause(), FileCause::TagPastEnd);
    }
    EXPECT_EQ(readAll(path), original);
}

// A comment id3lib could not parse hid every frame after it: the artist
// written after it read back empty.
TEST(Findings, RoundTripDamagedCommentHidesNoOtherFrame)
{
    TempDir dir;
    const QString path
        = dir.write(QStringLiteral("a.mp3"), roundTripFile(finding("roundtrip-damaged-comment-hides-artist.bin")));
    {
        TagFile file(path, TagFile::Access::Write);
        file.v2().setArtist(QStringLiteral("3/12"));
        file.commit();
    }
    TagFile file(path, TagFile::Access::Read);
    structID3v2x row;
    file.v2().readRow(row, false);
    EXPECT_EQ(row.artist, QStringLiteral("3/12"));
    EXPECT_EQ(row.title, QStringLiteral("A title"));
}

// id3lib never returned from 2.2 lists of involved people whose text had
// an odd number of UTF-16 bytes, or an encoding 2.2 does not have. They are
// converted without id3lib now, and never handed to it.
TEST(Findings, Id3v2PeopleListsNeverReachId3lib)
{
    for (const char* name : { "id3v2-people-list-hang.bin", "id3v2-people-list-hang-utf8.bin" }) {
        const Id3v2Tag tag = Id3v2Tag::fromRegion(finding(name));
        EXPECT_EQ(tag.majorVersion(), 2) << name;
        bool people = false;
        for (const Id3v2Frame& f : tag.frames())
            people = people || f.id == "IPLS";
        EXPECT_TRUE(people) << name;
        structID3v2x row;
        tag.readRow(row, false);
    }
    // The same in a 2.3 tag, through the bridge that every reader uses.
    Id3v2Frame people { "IPLS", 0,
        QByteArray("\x01\xFF\xFE"
                   "A\0B",
            6) };
    Id3v2Frame title { "TIT2", 0, QByteArray("\0Title", 6) };
    auto guard = id3lib::lock();
    EXPECT_EQ(id3lib::parse({ people, title })->NumFrames(), 1u);
}

// A tag whose size reached into the ID3v1 block: writing it in place put
// zero padding over the block's first bytes.
TEST(Findings, RoundTripTagIntoId3v1IsNotWritten)
{
    const QByteArray original = roundTripFile(finding("roundtrip-tag-into-id3v1.bin"));
    TempDir dir;
    const QString path = dir.write(QStringLiteral("a.mp3"), original);
    for (const QString& title : { QStringLiteral("Short"), QString(3000, QLatin1Char('x')) }) {
        TagFile file(path, TagFile::Access::Write);
        file.v2().setTitle(title);
        try {
            file.commit();
            ADD_FAILURE() << "written";
        } catch (const FileException& e) {
            EXPECT_EQ(e.cause(), FileCause::TagPastEnd);
        }
        EXPECT_EQ(readAll(path), original);
    }
    EXPECT_EQ(zaroda3viv::ReadID3v1(path).title, QStringLiteral("V1"));
}

// A year that is not a year is refused and the old one stays: on a tag that
// claims more bytes than the file holds, that "write" must leave every byte
// (it is not a change, so it is not refused either).
TEST(Findings, RoundTripRefusedYearOnTagPastEndLeavesTheFile)
{
    const QByteArray original = roundTripFile(finding("roundtrip-refused-year-tag-past-end.bin"));
    TempDir dir;
    const QString path = dir.write(QStringLiteral("a.mp3"), original);
    TagFile file(path, TagFile::Access::Write);
    file.v2().setYear(QStringLiteral("Title"));
    EXPECT_FALSE(file.v2().isModified());
    file.commit();
    EXPECT_EQ(readAll(path), original);
}
