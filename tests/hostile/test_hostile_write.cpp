// Every change on every hostile file either succeeds, and the file then
// reads back sanely with its audio and its other tags intact, or raises and
// leaves the file byte for byte as it was.
#include "HostileFiles.h"

#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3v1.h"
#include "tags/Id3v2Reader.h"
#include "tags/TagFile.h"
#include "workspace/FileLoader.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// One edit to try on every hostile file, together with what must still hold if it is written. An
// empty touches list demands that every ID3v2 frame survives; "*" switches the frame comparison
// off, because the whole tag may go.
struct Change {
    const char* name;
    std::function<void(TagFile&)> apply;
    bool writesV2;                  // the file then starts with a tag of ours
    bool keepsTail;                 // the last 128 bytes stay as they were
    QList<QByteArray> touches = {}; // the frames the change may remove or replace ("*": all)
};

// Covers the four date frames as well as the plain text fields, since a year may sit in TYER,
// TDAT, TIME or TDRC and clearing it may remove whichever are there.
const QList<QByteArray> kEveryField
    = { "TIT2", "TPE1", "TALB", "TRCK", "TCON", "TYER", "TDAT", "TIME", "TDRC", "COMM", "USLT", "APIC" };

// The length is given by hand, 8 signature bytes plus 7 for "picture", so the array does not
// depend on a search for the terminating zero.
const QByteArray kPicture("\x89PNG\r\n\x1a\npicture", 15);

// Built once and shared by both tests. The name is more than a label:
// ATagClaimingMoreThanTheFileIsNotRewritten picks out "remove the ID3v2 fields" by its exact text,
// so rename it in both places.
const QList<Change>& changes()
{
    static const QList<Change> list = {
        { "title in place", [](TagFile& f) { f.v2().setTitle(QStringLiteral("New")); }, true, true, { "TIT2" } },
        { "long comment (rewrite)", [](TagFile& f) { f.v2().setComment(QString(5000, QLatin1Char('c'))); }, true, true,
            { "COMM" } },
        { "lyrics and picture",
            [](TagFile& f) {
                f.v2().setLyrics(QStringLiteral("la la"));
                f.v2().addPicture(kPicture, QStringLiteral("image/png"), 3, QStringLiteral("cover"));
            },
            true, true, { "USLT", "APIC" } },
        { "remove the ID3v2 fields",
            [](TagFile& f) {
                Id3v2Tag& t = f.v2();
                // The loop variable is deduced as one member-pointer type, so only setters with
                // the same signature can join this list. A null string asks each of them to clear
                // its field.
                for (auto set : { &Id3v2Tag::setTitle, &Id3v2Tag::setArtist, &Id3v2Tag::setAlbum, &Id3v2Tag::setTrack,
                         &Id3v2Tag::setGenre })
                    (t.*set)(QString());
                t.setYear(QString());
                t.setComment(QString(), Id3v2Tag::EmptyComment::RemoveAll);
                t.removeAllLyrics();
                t.removeAllPictures();
            },
            false, true, kEveryField },
        { "ID3v1 fields",
            [](TagFile& f) {
                // The fields need a block to live in, and a hostile file may have none, so
                // ensureV1 comes before the first setter. That block takes up the end of the file,
                // hence keepsTail is false.
                f.ensureV1();
                f.v1().setTitle(QStringLiteral("T1"));
                f.v1().setComment(QStringLiteral("C1"));
                f.v1().setTrack(3);
            },
            false, false },
        { "clean ID3v1", [](TagFile& f) { f.v1().clean(); }, false, false },
        { "strip ID3v1", [](TagFile& f) { f.stripV1(); }, false, false },
        { "cut appended tags", [](TagFile& f) { f.cutAppendedTags(); }, false, false },
        { "remove the leading tag's bytes", [](TagFile& f) { f.removeLeadingBytes(f.leadingTagSize()); }, false, true,
            { "*" } },
        { "ID3v1 and ID3v2 together",
            [](TagFile& f) {
                f.v2().setTitle(QStringLiteral("New"));
                f.ensureV1();
                f.v1().setTitle(QStringLiteral("T1"));
            },
            true, false, { "TIT2" } },
    };
    return list;
}

// Hidden and system entries count too, so a temporary file left behind by a failed or finished
// commit shows up as a second file.
int filesIn(const QString& folder)
{
    return int(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size());
}

} // namespace

TEST(HostileWrite, EveryChangeSucceedsSanelyOrLeavesTheFileAlone)
{
    const QByteArray audio = hostileAudio();
    for (const HostileFile& h : hostileFiles()) {
        for (const Change& change : changes()) {
            SCOPED_TRACE(std::string(h.name) + " / " + change.name);
            // A new folder for each change means every edit starts from the untouched bytes, and
            // the count of one file below is not disturbed by earlier rounds.
            TempDir dir;
            const QString path = dir.write(QStringLiteral("a.mp3"), h.bytes);
            bool written = false;
            try {
                // Opening, editing and committing may each raise, and all three count as a
                // refusal. The flag is set only once commit has returned; an exception of another
                // type is not caught and fails the test.
                TagFile file(path, TagFile::Access::Write);
                change.apply(file);
                file.commit();
                written = true;
            } catch (const FileException&) {
            }
            EXPECT_EQ(filesIn(dir.path()), 1);
            const QByteArray after = readAll(path);
            if (!written) {
                EXPECT_EQ(after, h.bytes);
                continue;
            }
            // Every frame the change did not touch is still there, as it was.
            const Id3v2Tag before = Id3v2Tag::fromRegion(h.bytes);
            // Edits that name ID3v2 frames would render the tag again, so a successful write is
            // accepted only if the reading left no frame out. Changes to ID3v1 alone have an empty
            // list and may go ahead on such a tag.
            if (!change.touches.isEmpty() && !change.touches.contains("*")) {
                EXPECT_EQ(before.framesLeftOut(), 0) << "a tag that lost frames in the reading was written";
            }
            if (!change.touches.contains("*")) {
                // Each match is taken out of the list once found. Two identical frames before the
                // edit therefore need two afterwards; a plain contains check would accept one.
                QList<Id3v2Frame> now = Id3v2Tag::fromRegion(after).frames();
                for (const Id3v2Frame& f : before.frames()) {
                    if (change.touches.contains(f.id))
                        continue;
                    const qsizetype at = now.indexOf(f);
                    EXPECT_GE(at, 0) << "frame " << f.id.constData() << " was lost";
                    if (at >= 0)
                        now.removeAt(at);
                }
            }
            LoadedFile loaded;
            loadFileRecords(path, loaded);
            // Some hostile files may not hold the audio whole, and those have nothing to compare.
            if (h.bytes.contains(audio)) {
                EXPECT_TRUE(after.contains(audio)) << "the audio was lost";
            }
            if (change.keepsTail && h.bytes.size() >= 128) {
                EXPECT_EQ(after.right(128), h.bytes.right(128));
            }
            if (change.writesV2) {
                const Id3v2Tag tag = Id3v2Tag::fromRegion(after);
                // What could not be read was kept as it was; nothing else is wrong.
                QStringList problems = tag.problems();
                problems.removeIf([](const QString& p) { return p.endsWith(QLatin1String("it is kept as it is")); });
                EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
                // The edits with writesV2 set leave one of these marks: the title "New", the
                // comment of 5000 characters, or lyrics.
                EXPECT_TRUE(loaded.v2.title == QStringLiteral("New") || loaded.v2.comment.size() == 5000
                    || loaded.v2.noLyrics == 0);
            }
        }
    }
}

// A tag whose header claims more bytes than the file has hides where the
// audio starts; writing it back would overwrite the audio, so ID3v2 changes
// are refused with a status of their own. ID3v1 changes still work.
TEST(HostileWrite, ATagClaimingMoreThanTheFileIsNotRewritten)
{
    QByteArray tag = plainTag();
    // Bytes 6 to 9 of the header hold the tag size with seven bits in each byte, so 0x40 in the
    // second one gives 64 << 14 = 1,048,576.
    tag.replace(6, 4, QByteArray("\x00\x40\x00\x00", 4)); // 1 MiB
    const QByteArray original = tag + hostileAudio() + id3v1Titled("V1");
    TempDir dir;
    const QString path = dir.write(QStringLiteral("a.mp3"), original);
    // All rounds share one file, which works because each refused commit must leave it as it was.
    // Removing the fields is added by name: it edits the ID3v2 tag but has writesV2 false, as no
    // tag need remain.
    for (const Change& change : changes()) {
        if (!change.writesV2 && qstrcmp(change.name, "remove the ID3v2 fields") != 0)
            continue;
        // Opening and editing stand outside the try block: they must succeed on this file, and
        // only commit may refuse.
        TagFile file(path, TagFile::Access::Write);
        change.apply(file);
        try {
            file.commit();
            ADD_FAILURE() << change.name << " was written";
        } catch (const FileException& e) {
            EXPECT_EQ(e.cause(), FileCause::TagPastEnd) << change.name;
            EXPECT_EQ(CErrorStatus::fromException(e).GetStatusText(),
                QStringLiteral(
                    "ERROR: The ID3v2 tag claims more bytes than the file holds for it; the tag was left unchanged."));
        }
        EXPECT_EQ(readAll(path), original) << change.name;
    }
    zaroda3viv::WriteTitle(path, QStringLiteral("Still"));
    EXPECT_EQ(zaroda3viv::ReadID3v1(path).title, QStringLiteral("Still"));
    // Only the last 128 bytes, the ID3v1 block, may differ after the title is written; the
    // oversized claim and the audio stay.
    EXPECT_EQ(readAll(path).left(original.size() - 128), original.left(original.size() - 128));
}
