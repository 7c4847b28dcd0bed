/*
 * Checks that MP3 files are renamed from their tags and moved into folders named after them, using
 * real files in temporary folders. The helpers parse a format string and fill a tag record; both
 * go to RenameByFilenameFormat or MoveIntoFolders, and the test then looks at the returned path,
 * the file contents and the folder listing. renameFileTo, moveFileByCopy and isAncestorFolder are
 * also called directly. The failure cases share one rule: the operation throws FileException and
 * the source file stays as it was.
 */
#include "QtPrinters.h"
#include "formats/DirFormatParse.h"
#include "formats/FileMove.h"
#include "formats/FormatParse.h"
#include "formats/Renaming.h"
#include "platform/FaultInjection.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

using namespace zr;
using zr::test::readAll;
using zr::test::TempDir;

namespace {

// Parse returns 1 for a format it accepts. A failed EXPECT only records the failure, so the result
// is returned all the same and the test runs on with it.
CParsedFormat fmt(const char* format)
{
    CFormatParse p(QString::fromUtf8(format));
    EXPECT_EQ(p.Parse(), 1) << format;
    return p.result();
}

CParsedDirFormat dirFmt(const QString& format)
{
    CDirFormatParse p(format);
    EXPECT_EQ(p.Parse(), 1) << format.toStdString();
    return p.result();
}

// The title defaults to "Song", so a format with <Title> has text to work with when a test cares
// only about artist and album.
structID3v2x record(const char* artist, const char* album, const char* title = "Song")
{
    structID3v2x r;
    r.artist = QString::fromUtf8(artist);
    r.album = QString::fromUtf8(album);
    r.title = QString::fromUtf8(title);
    r.noTag = 0;
    return r;
}

// Gives 0 when f throws nothing, so a comparison with EEXIST, say, fails both for a wrong error
// and for a missing one. Exceptions of other types pass through.
int errnoOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const FileException& e) {
        return e.osError();
    }
    return 0;
}

// Hidden entries are included, so a leftover temporary file with a leading dot would upset the
// exact comparisons below. Sorting by name gives them a fixed order.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(RenameByFilenameFormat, RenamesInPlace)
{
    TempDir dir;
    const QString old = dir.write(QStringLiteral("track01.mp3"), "audio");
    // The format names no extension; the result keeps the .mp3 of the old name.
    const QString renamed = RenameByFilenameFormat(old, fmt("<Artist> - <Title>"), record("Band", ""), {}, {}, {});
    EXPECT_EQ(renamed, dir.file(QStringLiteral("Band - Song.mp3")));
    EXPECT_EQ(entries(dir.path()), QStringList({ "Band - Song.mp3" }));
    EXPECT_EQ(readAll(renamed), QByteArray("audio"));
}

TEST(RenameByFilenameFormat, LongTitlesAreCutToFit255BytesWithTheirAppendices)
{
    // The appendices take 15 bytes each and ".mp3" takes 4, so 255 - 34 = 221 bytes remain for the
    // title. ASCII letters can fill these exactly, while two-byte characters stop at 110 of them,
    // or 220 bytes.
    RenameOptions appendBoth;
    appendBoth.appendBitrate = true;
    appendBoth.appendMode = true;
    const struct {
        const char* name;
        QString title;
        RenameOptions options;
    } cases[] = {
        { "ASCII title, both appendices", QString(300, QLatin1Char('t')), appendBoth },
        { "two-byte characters", QString(200, QChar(0x00E9)), appendBoth },
        { "three-byte characters, a space at the cut", QString::fromUtf8("日本 ").repeated(60), appendBoth },
        { "characters outside the BMP", QString::fromUtf8("𝄞").repeated(100), appendBoth },
        { "no appendices", QString(300, QLatin1Char('x')), RenameOptions {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString old = dir.write(QStringLiteral("a.mp3"), "audio");
        const QString renamed
            = RenameByFilenameFormat(old, fmt("<Title>"), record("", "", c.title.toUtf8().constData()),
                QStringLiteral("320 kbps VBR"), QStringLiteral("Joint Stereo"), c.options);
        ASSERT_FALSE(renamed.isEmpty());
        // The limit holds for the last path component alone and counts UTF-8 bytes, not QString
        // units: U+00E9 is one unit but two bytes.
        const QString name = renamed.mid(renamed.lastIndexOf(QLatin1Char('/')) + 1);
        EXPECT_LE(name.toUtf8().size(), 255);
        // A four-byte character that just misses the limit leaves up to 3 bytes unused, and a
        // blank dropped at the cut one more, hence the allowance of 4. Without appendices 239
        // letters of the 300 remain, which makes 243 bytes with ".mp3".
        if (c.options.appendBitrate)
            EXPECT_GE(name.toUtf8().size(), 255 - 4); // cut no more than a character (and a blank) needs
        else
            EXPECT_EQ(name.toUtf8().size(), 239 + 4); // the built name's own cut suffices
        EXPECT_TRUE(name.endsWith(
            c.options.appendBitrate ? QStringLiteral(" - 320 kbps VBR - Joint Stereo.mp3") : QStringLiteral(".mp3")));
        // Half a surrogate pair has no UTF-8 form and would come back as a replacement character,
        // so the two strings would differ.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name); // no character split
        EXPECT_TRUE(c.title.startsWith(name.left(20)));
        EXPECT_EQ(entries(dir.path()), QStringList({ name }));
    }
}

TEST(RenameByFilenameFormat, NeverReplacesAnotherFile)
{
    TempDir dir;
    const QString old = dir.write(QStringLiteral("track01.mp3"), "mine");
    const QString other = dir.write(QStringLiteral("Band - Song.mp3"), "theirs");
    // The target name is already taken, so the call has to fail instead of doing what POSIX rename
    // does, which is to replace the target silently. The count of 2 further down also rules out a
    // stray third file.
    EXPECT_EQ(errnoOf([&] { RenameByFilenameFormat(old, fmt("<Artist> - <Title>"), record("Band", ""), {}, {}, {}); }),
        EEXIST);
    EXPECT_EQ(readAll(old), QByteArray("mine"));
    EXPECT_EQ(readAll(other), QByteArray("theirs"));
    EXPECT_EQ(entries(dir.path()).size(), 2);
}

TEST(RenameByFilenameFormat, EmptyNameFailsAndKeepsTheFile)
{
    TempDir dir;
    const QString old = dir.write(QStringLiteral("x.mp3"), "a");
    try {
        // The album is empty and the format holds nothing else, so no name is left to build. The
        // error is recognised by its cause, not by an errno value.
        RenameByFilenameFormat(old, fmt("<Album>"), record("Band", ""), {}, {}, {});
        FAIL() << "no exception";
    } catch (const FileException& e) {
        EXPECT_EQ(e.cause(), FileCause::BadPath);
    }
    EXPECT_EQ(entries(dir.path()), QStringList({ "x.mp3" }));
}

// On a file system that ignores case the new name already leads to the file itself, so a plain
// check for an existing target would wrongly refuse this rename. The listing shows the spelling
// that was really stored.
TEST(RenameByFilenameFormat, ChangeOfLetterCaseOnly)
{
    TempDir dir;
    const QString old = dir.write(QStringLiteral("band - song.mp3"), "a");
    EXPECT_EQ(
        renameFileTo(old, dir.file(QStringLiteral("Band - Song.mp3"))), dir.file(QStringLiteral("Band - Song.mp3")));
    EXPECT_EQ(entries(dir.path()), QStringList({ "Band - Song.mp3" }));
    // The same name again is no change and no error.
    EXPECT_NO_THROW(
        renameFileTo(dir.file(QStringLiteral("Band - Song.mp3")), dir.file(QStringLiteral("Band - Song.mp3"))));
}

TEST(MoveIntoFolders, CreatesFoldersBelowTheCurrentFolder)
{
    TempDir dir;
    const QString old = dir.write(QStringLiteral("x.mp3"), "a");
    // Neither Band nor Debut exists yet; the move creates both. The slash at the end of the format
    // adds no further level.
    const QString moved = MoveIntoFolders(
        old, dirFmt(QStringLiteral("<Current Folder>/<Artist>/<Album>/")), record("Band", "Debut"), {});
    EXPECT_EQ(moved, dir.file(QStringLiteral("Band/Debut/x.mp3")));
    EXPECT_EQ(readAll(moved), QByteArray("a"));
    EXPECT_FALSE(exists(old));
    // Moving again with the same tags puts it one level further down, as the
    // current folder is now Band/Debut.
    EXPECT_EQ(MoveIntoFolders(moved, dirFmt(QStringLiteral("<Artist>")), record("Band", "Debut"), {}),
        dir.file(QStringLiteral("Band/Debut/Band/x.mp3")));
}

TEST(MoveIntoFolders, LiteralLevelsAndCleanedTagNames)
{
    TempDir dir;
    const QString root = dir.path() + QStringLiteral("/music/");
    const QString old = dir.write(QStringLiteral("in/x.mp3"), "a");
    // Characters unfit for a folder name are dropped from the tag values: "AC/DC" becomes one
    // level "ACDC", not two, and "Live: 1992" becomes "Live 1992". The literal parts, the root and
    // "Albums", are used as they stand.
    const QString moved = MoveIntoFolders(
        old, dirFmt(root + QStringLiteral("<Artist>/Albums/<Album>")), record("AC/DC", "Live: 1992"), {});
    EXPECT_EQ(moved, root + QStringLiteral("ACDC/Albums/Live 1992/x.mp3"));
    EXPECT_TRUE(exists(moved));
    // Moving down or sideways keeps the old folder.
    EXPECT_TRUE(isDirectory(dir.file(QStringLiteral("in"))));
}

TEST(MoveIntoFolders, EmptyAndDotNamesAddNoLevel)
{
    TempDir dir;
    const QString old = dir.write(QStringLiteral("x.mp3"), "a");
    // All three values vanish, so the target is the folder the file is already in: the old path
    // comes back and nothing is created. In the second call ".." is skipped as well; followed
    // literally, Band/.. would lead back to the starting folder.
    EXPECT_EQ(MoveIntoFolders(old, dirFmt(QStringLiteral("<Artist>/<Album>/<Title>")), record("", "..", "."), {}), old);
    EXPECT_EQ(entries(dir.path()), QStringList({ "x.mp3" }));
    EXPECT_EQ(MoveIntoFolders(old, dirFmt(QStringLiteral("<Artist>/<Album>")), record("Band", ".."), {}),
        dir.file(QStringLiteral("Band/x.mp3")));
}

TEST(MoveIntoFolders, MovingUpRemovesEmptiedFolders)
{
    TempDir dir;
    const QString root = dir.path() + QStringLiteral("/music/");
    const QString old = dir.write(QStringLiteral("music/Band/Old/Deeper/x.mp3"), "a");
    // The target music/Band lies above the file's folder, which makes this a move up. Both Deeper
    // and then Old are empty afterwards and are removed, while the target itself stays.
    const QString moved = MoveIntoFolders(old, dirFmt(root + QStringLiteral("<Artist>")), record("Band", ""), {});
    EXPECT_EQ(moved, root + QStringLiteral("Band/x.mp3"));
    EXPECT_EQ(entries(root + QStringLiteral("Band")), QStringList({ "x.mp3" }));
}

TEST(MoveIntoFolders, MovingUpKeepsFoldersThatStillHoldFiles)
{
    TempDir dir;
    const QString root = dir.path() + QStringLiteral("/music/");
    const QString old = dir.write(QStringLiteral("music/Band/Old/Deeper/x.mp3"), "a");
    dir.write(QStringLiteral("music/Band/Old/keep.mp3"), "b");
    // Removal stops at the first folder that still holds something: Deeper goes, but Old keeps its
    // other file and so remains.
    MoveIntoFolders(old, dirFmt(root + QStringLiteral("<Artist>")), record("Band", ""), {});
    EXPECT_EQ(entries(root + QStringLiteral("Band")), QStringList({ "Old", "x.mp3" }));
    EXPECT_EQ(entries(root + QStringLiteral("Band/Old")), QStringList({ "keep.mp3" }));
}

TEST(MoveIntoFolders, MovingSidewaysKeepsTheEmptiedFolder)
{
    TempDir dir;
    const QString root = dir.path() + QStringLiteral("/music/");
    const QString old = dir.write(QStringLiteral("music/Other/x.mp3"), "a");
    // A folder whose name only begins like the target is no ancestor.
    const QString old2 = dir.write(QStringLiteral("music/Bandits/y.mp3"), "b");
    // Neither source folder lies below music/Band, so both stay although they are now empty.
    // Taking "Bandits" for a subfolder of "Band" by its first letters would remove it.
    MoveIntoFolders(old, dirFmt(root + QStringLiteral("<Artist>")), record("Band", ""), {});
    MoveIntoFolders(old2, dirFmt(root + QStringLiteral("<Artist>")), record("Band", ""), {});
    EXPECT_EQ(entries(root), QStringList({ "Band", "Bandits", "Other" }));
    EXPECT_TRUE(entries(root + QStringLiteral("Other")).isEmpty());
    EXPECT_EQ(entries(root + QStringLiteral("Band")), QStringList({ "x.mp3", "y.mp3" }));
}

TEST(MoveIntoFolders, NeverReplacesAFileAtTheTarget)
{
    TempDir dir;
    const QString old = dir.write(QStringLiteral("x.mp3"), "mine");
    // Writing this file also creates the folder Band, so an existing folder is no obstacle; only
    // the file of the same name in it is.
    const QString there = dir.write(QStringLiteral("Band/x.mp3"), "theirs");
    EXPECT_EQ(
        errnoOf([&] { MoveIntoFolders(old, dirFmt(QStringLiteral("<Artist>")), record("Band", ""), {}); }), EEXIST);
    EXPECT_EQ(readAll(old), QByteArray("mine"));
    EXPECT_EQ(readAll(there), QByteArray("theirs"));
}

TEST(MoveIntoFolders, AFileInTheWayOfAFolder)
{
    TempDir dir;
    const QString old = dir.write(QStringLiteral("x.mp3"), "a");
    dir.write(QStringLiteral("Band"), "not a folder");
    // Band is a regular file, so Debut cannot be created below it.
    EXPECT_EQ(
        errnoOf([&] { MoveIntoFolders(old, dirFmt(QStringLiteral("<Artist>/<Album>")), record("Band", "Debut"), {}); }),
        ENOTDIR);
    EXPECT_EQ(readAll(old), QByteArray("a"));
}

TEST(MoveFileByCopy, KeepsContentsModeAndTimes)
{
    TempDir dir;
    // 3 MiB of changing bytes. As 7 and 256 share no factor, the pattern runs through all 256 byte
    // values before it repeats.
    QByteArray data(3 << 20, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    const QString from = dir.write(QStringLiteral("a/x.mp3"), data);
    ::chmod(nativePath(from).constData(), 0640);
    // The first entry is the access time, the second the modification time. They are set after the
    // contents are written, as writing would update the latter. The nanoseconds would reveal a
    // copy that rounds: whole microseconds would give 123456000.
    const timespec times[2] = { { 1000000000, 5 }, { 1100000000, 123456789 } };
    ::utimensat(AT_FDCWD, nativePath(from).constData(), times, 0);
    QDir().mkpath(dir.file(QStringLiteral("b")));
    const QString to = dir.file(QStringLiteral("b/x.mp3"));
    moveFileByCopy(from, to);
    EXPECT_FALSE(exists(from));
    EXPECT_EQ(readAll(to), data);
    const FileStatus st = FileStatus::read(to);
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(st.mode & 07777, mode_t(0640));
    EXPECT_EQ(st.modified.tv_sec, 1100000000);
    EXPECT_EQ(st.modified.tv_nsec, 123456789);
    EXPECT_EQ(entries(dir.file(QStringLiteral("b"))), QStringList({ "x.mp3" }));
}

TEST(MoveFileByCopy, NeverReplacesAndLeavesNothingBehind)
{
    TempDir dir;
    const QString from = dir.write(QStringLiteral("a/x.mp3"), "mine");
    const QString to = dir.write(QStringLiteral("b/x.mp3"), "theirs");
    // The target is taken, so the copy may not replace it, and the listing of b shows that no
    // partial copy stays next to it.
    EXPECT_EQ(errnoOf([&] { moveFileByCopy(from, to); }), EEXIST);
    EXPECT_EQ(readAll(from), QByteArray("mine"));
    EXPECT_EQ(readAll(to), QByteArray("theirs"));
    EXPECT_EQ(entries(dir.file(QStringLiteral("b"))), QStringList({ "x.mp3" }));
}

TEST(FileMove, AncestorsByWholeComponents)
{
    // The root is a special case: adding a slash to a folder before comparing prefixes works for
    // "/m/Band" but turns "/" into "//". A folder is not its own ancestor.
    EXPECT_TRUE(isAncestorFolder(QStringLiteral("/m/Band"), QStringLiteral("/m/Band/Old")));
    EXPECT_TRUE(isAncestorFolder(QStringLiteral("/"), QStringLiteral("/m")));
    EXPECT_FALSE(isAncestorFolder(QStringLiteral("/m/Band"), QStringLiteral("/m/Bandits")));
    EXPECT_FALSE(isAncestorFolder(QStringLiteral("/m/Band"), QStringLiteral("/m/Band")));
    EXPECT_FALSE(isAncestorFolder(QStringLiteral("/m/Band/Old"), QStringLiteral("/m/Band")));
}

TEST(MoveIntoFolders, AcrossFileSystems)
{
    TempDir dir;
    // /dev/shm is usually a memory file system on Linux. Where it is missing or on the same device
    // as the temporary folder, the test is skipped.
    QTemporaryDir other(QStringLiteral("/dev/shm/zr-formats-XXXXXX"));
    if (!other.isValid())
        GTEST_SKIP() << "no second file system";
    struct stat a, b;
    if (::stat(nativePath(dir.path()).constData(), &a) != 0 || ::stat(nativePath(other.path()).constData(), &b) != 0
        || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    const QString old = dir.write(QStringLiteral("Old/x.mp3"), "audio");
    // A plain rename cannot cross file systems and fails with EXDEV, so the contents have to be
    // copied. The old folder stays, as the target is not above it.
    const QString moved
        = MoveIntoFolders(old, dirFmt(other.path() + QStringLiteral("/<Artist>")), record("Band", ""), {});
    EXPECT_EQ(moved, other.path() + QStringLiteral("/Band/x.mp3"));
    EXPECT_EQ(readAll(moved), QByteArray("audio"));
    EXPECT_FALSE(exists(old));
    EXPECT_TRUE(isDirectory(dir.file(QStringLiteral("Old"))));
}

TEST(MoveFileByCopy, AFailureAtAnyStepLeavesTheOriginalAlone)
{
    for (faults::Op op : { faults::Op::Write, faults::Op::Flush, faults::Op::Rename }) {
        TempDir dir;
        const QString from = dir.write(QStringLiteral("a/x.mp3"), QByteArray(100000, 'x'));
        QDir().mkpath(dir.file(QStringLiteral("b")));
        // The chosen operation is made to fail with ENOSPC. errnoOf catches the resulting
        // exception, so disarm is reached before the checks read the files.
        faults::arm(op, 1, ENOSPC);
        EXPECT_EQ(errnoOf([&] { moveFileByCopy(from, dir.file(QStringLiteral("b/x.mp3"))); }), ENOSPC) << int(op);
        faults::disarm();
        EXPECT_EQ(readAll(from), QByteArray(100000, 'x'));
        // An empty target folder means that an unfinished copy was removed too, whichever step
        // failed.
        EXPECT_TRUE(entries(dir.file(QStringLiteral("b"))).isEmpty()) << int(op);
    }
}
