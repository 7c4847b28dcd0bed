// What a change of a file must never do, whatever else happens meanwhile: write
// into something that is not a regular file, leave a file half changed when
// the program dies, overwrite what another program wrote a moment before,
// lose what the old inode carried, or leave its own temporary files behind.
#include "CmdTagsFixtures.h"

#include "commands/CopyTags.h"
#include "commands/RemoveTags.h"
#include "commands/TagCommandSupport.h"
#include "platform/FaultInjection.h"
#include "platform/FileIdentity.h"
#include "platform/FileSystem.h"
#include "tags/TagFile.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <grp.h>
#include <unistd.h>

using namespace zr;
using namespace zr::test;

namespace {

QByteArray audio()
{
    return mpegStream(MpegFrameLayout {}, 6);
}

QByteArray native(const QString& path)
{
    return nativePath(path);
}

struct stat statOf(const QString& path)
{
    struct stat st { };
    ::stat(native(path).constData(), &st);
    return st;
}

// Changes that touch one place of the file, or both ends.
void titleInPlace(TagFile& f)
{
    f.v2().setTitle(QStringLiteral("New title"));
}
void bothEnds(TagFile& f)
{
    f.v2().setTitle(QStringLiteral("New title"));
    f.ensureV1();
    f.v1().setTitle(QStringLiteral("New v1"));
}
void growing(TagFile& f)
{
    f.v2().setComment(QString(6000, QLatin1Char('c')));
}

QByteArray tagged()
{
    return tag23({ { "TIT2", textBody(QStringLiteral("Old title")) } }, 512) + audio() + id3v1Titled("Old v1");
}

int leftovers(const QString& folder)
{
    int n = 0;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        n += name.endsWith(QLatin1String(".tmp")) ? 1 : 0;
    return n;
}

struct HookGuard {
    ~HookGuard() { faults::setBeforeCommitHook({}); }
};

} // namespace

// A name that leads to a device, a pipe or a socket is never written, not
// even when the name is a link: the link is not replaced by a regular file.
TEST(SafeWrites, OnlyRegularFilesAreChanged)
{
    TempDir dir;
    struct Node {
        const char* name;
        mode_t type;
        dev_t device;
    } nodes[] = {
        { "null", S_IFCHR, makedev(1, 3) },
        { "loop", S_IFBLK, makedev(7, 200) },
        { "fifo", S_IFIFO, 0 },
    };
    for (const Node& n : nodes) {
        SCOPED_TRACE(n.name);
        const QString node = dir.file(QString::fromLatin1(n.name));
        if (::mknod(native(node).constData(), n.type | 0666, n.device) != 0) {
            ASSERT_NE(n.type, S_IFIFO);
            continue; // devices need root
        }
        const QString link = dir.file(QString::fromLatin1(n.name) + QStringLiteral(".mp3"));
        ASSERT_EQ(::symlink(native(node).constData(), native(link).constData()), 0);
        for (const QString& path : { link, node }) {
            try {
                changeTagFile(path, bothEnds);
                ADD_FAILURE() << "written: " << path.toStdString();
            } catch (const FileException& e) {
                EXPECT_EQ(e.cause(), FileCause::NotRegularFile);
            }
            if (path.endsWith(QLatin1String(".mp3"))) {
                EXPECT_THROW(zaroda3viv::WriteTitle(path, QStringLiteral("x")), FileException);
            }
            EXPECT_THROW(makeWritable(path), FileException);
            EXPECT_THROW(ReplacementFile { path }, FileException);
        }
        struct stat st { };
        ASSERT_EQ(::lstat(native(node).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, n.type);
        EXPECT_EQ(st.st_rdev, n.device);
        ASSERT_EQ(::lstat(native(link).constData(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
    EXPECT_EQ(leftovers(dir.path()), 0);

    // Through a command the file gets an error status (the name was made a
    // link to a pipe after the load, as a path named directly can be).
    Loaded l;
    const QString good = l.write("a.mp3", tagged());
    const QString swapped = l.write("b.mp3", tagged());
    l.load();
    const QString fifo = l.dir.file("pipe");
    ASSERT_EQ(::mkfifo(native(fifo).constData(), 0666), 0);
    ASSERT_EQ(::unlink(native(swapped).constData()), 0);
    ASSERT_EQ(::symlink(native(fifo).constData(), native(swapped).constData()), 0);
    const BatchResult r = RemoveTags(l.ws, TagPart::Id3v1, false);
    EXPECT_EQ(r.succeeded, 1);
    EXPECT_EQ(l.status(swapped), "ERROR: This is not a regular file (a device, pipe or socket); nothing was written.");
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
    EXPECT_EQ(readAll(good), tagged().chopped(128));
}

// A change of one place is written in place; a change of both ends goes into
// a new file that replaces the old one in one step, so the old file is never
// half changed: what a reader holding it sees stays the old bytes.
TEST(SafeWrites, BothEndsChangeInOneStep)
{
    const struct {
        const char* name;
        void (*change)(TagFile&);
        bool inPlace;
    } cases[] = {
        { "ID3v2 title", titleInPlace, true },
        { "ID3v1 title", [](TagFile& f) { f.v1().setTitle(QStringLiteral("New v1")); }, true },
        { "ID3v2 and ID3v1 titles", bothEnds, false },
        { "ID3v2 title and stripping ID3v1",
            [](TagFile& f) {
                f.stripV1();
                f.v2().setTitle(QStringLiteral("x"));
            },
            false },
        { "cut appended tags", [](TagFile& f) { f.cutAppendedTags(); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QByteArray before = tag23({ { "TIT2", textBody(QStringLiteral("Old title")) } }, 512) + audio()
            + lyrics3v2("la") + id3v1Titled("Old v1");
        const QString path = dir.write("a.mp3", before);
        const int held = ::open(native(path).constData(), O_RDONLY);
        ASSERT_GE(held, 0);
        const FileIdentity old = FileIdentity::ofPath(path);
        changeTagFile(path, c.change);
        EXPECT_EQ(FileIdentity::ofPath(path).sameInode(old), c.inPlace);
        EXPECT_NE(readAll(path), before);
        if (!c.inPlace) {
            QByteArray seen(before.size() + 10, '\0');
            EXPECT_EQ(::pread(held, seen.data(), std::size_t(seen.size()), 0), before.size());
            EXPECT_EQ(seen.left(before.size()), before);
        }
        ::close(held);
        EXPECT_EQ(leftovers(dir.path()), 0);
    }
}

// Another program writes the file between our read and our write: the change
// is made again on its file, or, when it happens again, the file is left as
// the other program wrote it and the status says so.
TEST(SafeWrites, AFileChangedMeanwhileIsNeverOverwritten)
{
    HookGuard guard;
    const QByteArray theirs = tag23({ { "TIT2", textBody(QStringLiteral("Their title")) },
                                        { "TPE1", textBody(QStringLiteral("Their artist")) } },
                                  512)
        + audio() + id3v1Titled("Their v1");
    const struct {
        const char* name;
        void (*change)(TagFile&);
        bool replaceTheFile; // the other program renames a new file over it
    } cases[] = {
        { "in place, written into", titleInPlace, false },
        { "in place, replaced", titleInPlace, true },
        { "rewrite, written into", growing, false },
        { "rewrite, replaced", growing, true },
        { "both ends, replaced", bothEnds, true },
    };
    for (const auto& c : cases) {
        for (const int clashes : { 1, 2 }) {
            SCOPED_TRACE(std::string(c.name) + (clashes == 1 ? ", once" : ", twice"));
            TempDir dir;
            const QString path = dir.write("a.mp3", tagged());
            int seen = 0;
            faults::setBeforeCommitHook([&](const QString& p) {
                if (p != path || seen++ >= clashes)
                    return;
                if (c.replaceTheFile) {
                    const QString other = dir.write("other.tmp.new", theirs);
                    ASSERT_EQ(::rename(native(other).constData(), native(path).constData()), 0);
                } else {
                    writeAll(path, theirs);
                }
            });
            if (clashes == 1) {
                changeTagFile(path, c.change);
                const Id3v2TagImage image = imageOf(path);
                EXPECT_TRUE(image.contains("TPE1")) << "the other program's change was lost";
                if (c.change != growing)
                    EXPECT_EQ(v2Of(path).title, "New title");
                else
                    EXPECT_EQ(v2Of(path).comment.size(), 6000);
            } else {
                try {
                    changeTagFile(path, c.change);
                    ADD_FAILURE() << "no clash reported";
                } catch (const FileException& e) {
                    EXPECT_EQ(e.cause(), FileCause::ChangedWhileWritten);
                    EXPECT_EQ(CErrorStatus::fromException(e).GetStatusText(),
                        "ERROR: The file changed while it was written (another program wrote it); the newer file was "
                        "left alone.");
                }
                EXPECT_EQ(readAll(path), theirs);
            }
            faults::setBeforeCommitHook({});
            EXPECT_EQ(leftovers(dir.path()), 0);
        }
    }
}

// A rewrite keeps what the old inode carried: owner, group, mode, extended
// attributes and ACLs. A file with other names is never split from them.
TEST(SafeWrites, ARewriteKeepsTheInodesMetadataAndLinks)
{
    TempDir dir;
    const QString path = dir.write("a.mp3", tagged());
    ASSERT_EQ(::chmod(native(path).constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(native(path).constData(), 1234, 5678), 0);
    }
    const QByteArray value("a value kept by another program");
    const bool xattrs
        = ::setxattr(native(path).constData(), "user.zr.test", value.constData(), std::size_t(value.size()), 0) == 0;
    // An ACL granting user 1234 read access (version 2, then tag, permission, id).
    QByteArray acl;
    auto put = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        acl.append(char(tag)).append(char(tag >> 8)).append(char(perm)).append(char(perm >> 8));
        acl.append(char(id)).append(char(id >> 8)).append(char(id >> 16)).append(char(id >> 24));
    };
    acl.append(QByteArray("\x02\x00\x00\x00", 4));
    put(0x01, 6, 0xFFFFFFFFu); // owner
    put(0x02, 4, 1234);        // user 1234
    put(0x04, 4, 0xFFFFFFFFu); // group
    put(0x10, 4, 0xFFFFFFFFu); // mask
    put(0x20, 0, 0xFFFFFFFFu); // others
    const bool acls
        = ::setxattr(native(path).constData(), "system.posix_acl_access", acl.constData(), std::size_t(acl.size()), 0)
        == 0;
    const struct stat before = statOf(path);

    changeTagFile(path, growing);
    ASSERT_EQ(v2Of(path).comment.size(), 6000);
    const struct stat after = statOf(path);
    EXPECT_NE(after.st_ino, before.st_ino); // it was a rewrite
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (xattrs) {
        char got[256] = {};
        EXPECT_EQ(::getxattr(native(path).constData(), "user.zr.test", got, sizeof got), value.size());
        EXPECT_EQ(QByteArray(got), value);
    }
    if (acls) {
        QByteArray got(256, '\0');
        const ssize_t n
            = ::getxattr(native(path).constData(), "system.posix_acl_access", got.data(), std::size_t(got.size()));
        EXPECT_EQ(got.left(int(n)), acl);
    }

    // Hard links: a change in place reaches every name; a rewrite is refused.
    const QString second = dir.file("second name.mp3");
    ASSERT_EQ(::link(native(path).constData(), native(second).constData()), 0);
    changeTagFile(path, bothEnds);
    EXPECT_EQ(v2Of(second).title, "New title");
    EXPECT_EQ(v1Of(second).title, "New v1");
    const QByteArray linked = readAll(path);
    try {
        changeTagFile(path, [](TagFile& f) { f.v2().setComment(QString(20000, QLatin1Char('d'))); });
        ADD_FAILURE() << "a linked file was rewritten";
    } catch (const FileException& e) {
        EXPECT_EQ(e.cause(), FileCause::HardLinked);
    }
    EXPECT_EQ(readAll(path), linked);
    EXPECT_EQ(readAll(second), linked);
    EXPECT_EQ(statOf(path).st_nlink, 2u);
}

// Run by a user who cannot give a new file the old owner and group, a
// change is made in place where the tag fits (even when it touches both ends
// of the file), and a growing one is refused: a new file would quietly
// belong to that user and group. The change runs in a child process as
// nobody:nogroup, without other groups.
TEST(SafeWrites, ARewriteNeverGivesTheFileAwayQuietly)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the files other owners and to become nobody";
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNogroup = 65534;
    const QString refused
        = QStringLiteral("ERROR: The change needs a rewrite, and the new file could not keep the owner "
                         "and group of the old one (it belongs to another user, or to a group you are "
                         "not in); the file was left unchanged.");
    enum class Expect { Refused, InPlace, Rewritten };
    struct Case {
        const char* name;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        void (*change)(TagFile&);
        Expect expect;
    };
    const Case cases[] = {
        { "own file, group not ours, growing", kNobody, 0, 0640, growing, Expect::Refused },
        { "own file, group not ours, both ends", kNobody, 0, 0640, bothEnds, Expect::InPlace },
        { "own file, group not ours, title", kNobody, 0, 0640, titleInPlace, Expect::InPlace },
        { "another user's file, growing", 1234, kNogroup, 0666, growing, Expect::Refused },
        { "another user's file, both ends", 1234, kNogroup, 0666, bothEnds, Expect::InPlace },
        { "own file and group, growing", kNobody, kNogroup, 0640, growing, Expect::Rewritten },
        { "own file and group, both ends", kNobody, kNogroup, 0640, bothEnds, Expect::Rewritten },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::chmod(native(dir.path()).constData(), 0777), 0);
        const QString path = dir.write("a.mp3", tagged());
        ASSERT_EQ(::chown(native(path).constData(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(native(path).constData(), c.mode), 0);
        const struct stat before = statOf(path);

        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            QByteArray status = "OK";
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNogroup, kNogroup, kNogroup) != 0
                || ::setresuid(kNobody, kNobody, kNobody) != 0) {
                status = "cannot become nobody";
            } else {
                try {
                    changeTagFile(path, c.change);
                } catch (const FileException& e) {
                    status = CErrorStatus::fromException(e).GetStatusText().toUtf8();
                } catch (...) {
                    status = "another failure";
                }
            }
            (void)!::write(pipeFds[1], status.constData(), std::size_t(status.size()));
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        QByteArray status;
        char buffer[512];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            status.append(buffer, qsizetype(n));
        ::close(pipeFds[0]);
        int exitStatus = 0;
        ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);

        const struct stat after = statOf(path);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(leftovers(dir.path()), 0);
        switch (c.expect) {
        case Expect::Refused:
            EXPECT_EQ(QString::fromUtf8(status), refused);
            EXPECT_EQ(readAll(path), tagged());
            break;
        case Expect::InPlace:
        case Expect::Rewritten: {
            EXPECT_EQ(status, "OK");
            if (c.expect == Expect::InPlace)
                EXPECT_EQ(after.st_ino, before.st_ino);
            else
                EXPECT_NE(after.st_ino, before.st_ino);
            if (c.change == growing) {
                EXPECT_EQ(v2Of(path).comment.size(), 6000);
            } else {
                EXPECT_EQ(v2Of(path).title, "New title");
                EXPECT_EQ(v1Of(path).title, c.change == bothEnds ? "New v1" : "Old v1");
            }
            // The audio is where it was, whole.
            EXPECT_TRUE(readAll(path).contains(audio()));
            break;
        }
        }
    }
}

// A write that fails puts back the mode it had to change to write.
TEST(SafeWrites, AFailedWriteKeepsTheFilesMode)
{
    for (const mode_t mode : { mode_t(0000), mode_t(0444), mode_t(0555) }) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const QString path = dir.write("a.mp3", tagged());
        ASSERT_EQ(::chmod(native(path).constData(), mode), 0);
        faults::arm(faults::Op::Write, 1);
        EXPECT_THROW(changeTagFile(path, titleInPlace), FileException);
        faults::disarm();
        // A change that is refused before anything is written too.
        EXPECT_THROW(
            changeTagFile(path, [](TagFile& f) { throw FileException(FileCause::NoV1TagToCopy, 0, f.path()); }),
            FileException);
        EXPECT_EQ(statOf(path).st_mode & 07777, mode);
        EXPECT_EQ(readAll(path), tagged());
    }
}

// A rewrite killed before its last step leaves the file as it was; what it
// leaves of its new file is removed the next time that folder is written.
TEST(SafeWrites, AKilledRewriteLeavesNothingBehind)
{
    TempDir dir;
    const QString path = dir.write("a.mp3", tagged());
    const QString other = dir.write("b.mp3", tagged());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        faults::setBeforeCommitHook([](const QString&) { ::raise(SIGKILL); });
        try {
            changeTagFile(path, growing);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readAll(path), tagged());
    // The complete new file was left under its temporary name; once it is
    // old enough to be no live writer's, the next write removes it.
    const QStringList left
        = QDir(dir.path()).entryList({ QStringLiteral(".a.mp3.zr-*.tmp") }, QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    const timespec old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, native(dir.file(left.first())).constData(), old, 0), 0);
    changeTagFile(other, growing);
    EXPECT_EQ(leftovers(dir.path()), 0);
    EXPECT_EQ(readAll(path), tagged());
}
