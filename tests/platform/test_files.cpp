/*
 * Tests file access at offsets, changes of permissions and times, renames, whole-file replacement
 * and a legacy text codec. The file tests build their own TempDir, act through the zr functions
 * and then check the disk by another route, such as stat, readAll or a folder listing. Failures
 * are expected as a FileException, whose cause or errno is compared where it matters. The
 * replacement test also arms a rename fault, which has to be disarmed before its last commit can
 * succeed.
 */
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zr;
using namespace zr::test;

TEST(File, ReadsAndWritesAtOffsetsFromEitherEnd)
{
    TempDir dir;
    const QString path = dir.write("f.bin", "0123456789");
    File f(path, File::Mode::ReadWrite);
    EXPECT_EQ(f.size(), 10);
    EXPECT_EQ(f.readAt(2, 3), "234");
    char buf[3];
    // The first argument counts back from the end: 3 in a file of 10 bytes starts at offset 7,
    // which gives "789".
    f.readFromEnd(3, buf, 3);
    EXPECT_EQ(QByteArray(buf, 3), "789");
    // Overwrites offsets 8 and 9, so the size stays 10. setLength(12) then adds the two zero bytes
    // expected below.
    f.writeFromEnd(2, "xy", 2);
    f.setLength(12);
    f.close();
    // The length 12 is spelled out because a QByteArray built from the bare literal would end at
    // the first zero byte.
    EXPECT_EQ(readAll(path), QByteArray("01234567xy\0\0", 12));
}

TEST(File, FailuresCarryTheirCause)
{
    TempDir dir;
    try {
        File f(dir.file("missing"), File::Mode::Read);
        // FAIL returns from the test, so the code below it runs only after the expected exception
        // was caught.
        FAIL();
    } catch (const FileException& e) {
        EXPECT_EQ(e.cause(), FileCause::FileNotFound);
        EXPECT_EQ(e.osError(), ENOENT);
    }
    const QString small = dir.write("small", "abc");
    File f(small, File::Mode::Read);
    try {
        // Offset 1 plus 5 bytes needs a size of 6, but the file has 3. The two bytes that exist
        // are not returned as a short result.
        f.readAt(1, 5);
        FAIL();
    } catch (const FileException& e) {
        EXPECT_EQ(e.cause(), FileCause::EndOfFile);
    }
    char buf[4];
    try {
        // Going back 4 from the end of 3 bytes would start at offset -1, so this fails as a bad
        // seek and not as an end of file.
        f.readFromEnd(4, buf, 4);
        FAIL();
    } catch (const FileException& e) {
        EXPECT_EQ(e.cause(), FileCause::BadSeek);
    }
    EXPECT_THROW(File(dir.path(), File::Mode::Read), FileException); // a folder is not a file
}

TEST(FileSystem, MakeWritableGrantsOwnerWriteOnly)
{
    TempDir dir;
    const QString path = dir.write("f", "x");
    const QByteArray native = QFile::encodeName(path);
    // Takes the write bit from the owner too. Adding 0200 to 0444 gives the 0644 expected below;
    // group and others must stay without it.
    ASSERT_EQ(chmod(native.constData(), 0444), 0);
    makeWritable(path);
    struct stat st;
    ASSERT_EQ(stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_THROW(makeWritable(dir.file("missing")), FileException);
}

TEST(FileSystem, RestoresTimesToTheNanosecond)
{
    TempDir dir;
    const QString path = dir.write("f", "x");
    const QByteArray native = QFile::encodeName(path);
    // utimensat takes the access time first and the modification time second.
    const timespec times[2] = { { 1000000000, 123456789 }, { 1200000000, 987654321 } };
    ASSERT_EQ(utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    const FileStatus before = FileStatus::read(path);
    // Moves the modification time to now, so that restoring has something to undo.
    writeAll(path, "changed");
    restoreFileTimes(path, before);
    const FileStatus after = FileStatus::read(path);
    EXPECT_EQ(after.modified.tv_sec, 1200000000);
    EXPECT_EQ(after.modified.tv_nsec, 987654321);
    EXPECT_EQ(after.accessed.tv_sec, 1000000000);
}

TEST(FileSystem, RenameNeverReplacesAnExistingFile)
{
    TempDir dir;
    const QString a = dir.write("a.mp3", "a");
    const QString b = dir.write("b.mp3", "b");
    try {
        // A plain POSIX rename would replace b without an error, hence the check for EEXIST and
        // for both contents.
        renameNoReplace(a, b);
        FAIL();
    } catch (const FileException& e) {
        EXPECT_EQ(e.osError(), EEXIST);
    }
    EXPECT_EQ(readAll(a), "a");
    EXPECT_EQ(readAll(b), "b");
    // The new name differs in case alone. The check that a is gone needs a file system that tells
    // the two names apart.
    renameNoReplace(a, dir.file("A.mp3"));
    EXPECT_EQ(readAll(dir.file("A.mp3")), "a");
    EXPECT_FALSE(QFile::exists(a));
}

TEST(FileSystem, ReplacementFileCommitsOrLeavesTheTargetAlone)
{
    TempDir dir;
    const QString target = dir.write("t.mp3", "old");
    // A mode unlike the usual 0644, so that the last check can tell whether the new file took over
    // the mode of the old one.
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    {
        ReplacementFile r(target);
        r.file().writeAt(0, QByteArray("new"));
        // Dropped without commit: nothing changes, nothing is left.
    }
    EXPECT_EQ(readAll(target), "old");
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would be
    // counted. The one entry is the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Lets the new content be written and makes the commit fail at the rename.
    faults::arm(faults::Op::Rename, 1);
    {
        ReplacementFile r(target);
        r.file().writeAt(0, QByteArray("new"));
        EXPECT_THROW(r.commit(), FileException);
    }
    faults::disarm();
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    ReplacementFile r(target);
    r.file().writeAt(0, QByteArray("new"));
    r.commit();
    EXPECT_EQ(readAll(target), "new");
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(TextCodec, Windows1252RoundTripsEveryByte)
{
    QByteArray all;
    for (int i = 1; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(LegacyCodec::encode(LegacyCodec::decode(all)), all);
    // In windows-1252 these two bytes are the euro sign and the en dash; in Latin-1 they would be
    // control characters.
    EXPECT_EQ(LegacyCodec::decode(QByteArray("\x80\x96", 2)), QString::fromUtf8("€–"));
    // A character the code page lacks becomes a question mark. canEncode tells beforehand whether
    // that would happen.
    EXPECT_EQ(LegacyCodec::encode(QString::fromUtf8("a☕b")), "a?b");
    EXPECT_FALSE(LegacyCodec::canEncode(QString::fromUtf8("☕")));
    EXPECT_TRUE(LegacyCodec::canEncode(QString::fromUtf8("Œuvre")));
    // A refused name must leave the current code page in force, which the next line checks.
    EXPECT_FALSE(LegacyCodec::setCodePage(QStringLiteral("no-such-code-page")));
    EXPECT_EQ(LegacyCodec::codePage(), "windows-1252");
}

// Reads through a file opened to keep its access time leave that time as it
// was, also where the file system would set it (an access time before the
// modification time is set by the next read under relatime), and through a
// link.
TEST(File, ReadsCanKeepTheAccessTime)
{
    TempDir dir;
    const QString path = dir.write("a.mp3", "abc");
    const QString linked = dir.file("linked.mp3");
    // The link's target is relative and so is resolved from the folder of the link, where a.mp3
    // lies.
    ASSERT_EQ(::symlink("a.mp3", nativePath(linked).constData()), 0);
    constexpr time_t kAccessed = 1000000000;
    // Has to run before each measured read, since an earlier read may have moved the access time.
    auto age = [&] {
        const timespec times[2] = { { kAccessed, 0 }, { kAccessed + 1000, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, nativePath(path).constData(), times, 0), 0);
    };
    auto accessed = [&] {
        struct stat st { };
        EXPECT_EQ(::stat(nativePath(path).constData(), &st), 0);
        return st.st_atim.tv_sec;
    };
    age();
    {
        const File plain(path, File::Mode::Read);
        plain.readAt(0, 3);
    }
    // If a plain read leaves the time alone, as on a noatime mount, the checks below would pass
    // without proving anything.
    if (accessed() == kAccessed)
        GTEST_SKIP() << "reads do not set access times on this file system";
    for (const File::Mode mode : { File::Mode::Read, File::Mode::ReadWrite }) {
        for (const QString& name : { path, linked }) {
            SCOPED_TRACE(name.toStdString() + " as mode " + std::to_string(int(mode)));
            age();
            const File kept(name, mode, File::AccessTime::Kept);
            EXPECT_EQ(kept.readAt(0, 3), "abc");
            EXPECT_EQ(accessed(), kAccessed);
        }
    }
}
