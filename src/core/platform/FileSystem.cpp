#include "platform/FileSystem.h"

#include "platform/FaultInjection.h"

#include <QFile>
#include <QRandomGenerator>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#ifdef __linux__
#include <sys/syscall.h>
#include <linux/fs.h>
#endif

namespace zr {

FileStatus FileStatus::read(const QString& path)
{
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0)
        throw FileException::fromErrno(path, errno);
    FileStatus s;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    s.accessed = st.st_atim;
    s.mode = st.st_mode;
    return s;
}

void restoreFileTimes(const QString& path, const FileStatus& before)
{
    const timespec times[2] = { before.accessed, before.modified };
    if (::utimensat(AT_FDCWD, nativePath(path).constData(), times, 0) != 0)
        throw FileException::fromErrno(path, errno);
}

void makeWritable(const QString& path)
{
    const QByteArray native = nativePath(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        throw FileException::fromErrno(path, errno);
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        throw FileException(FileCause::NotRegularFile, 0, path);
    if ((st.st_mode & S_IWUSR) == 0) {
        if (::chmod(native.constData(), (st.st_mode & 07777) | S_IWUSR) != 0)
            throw FileException::fromErrno(path, errno);
    }
}

namespace {

bool sameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat sa, sb;
    return ::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

int renameNoReplaceRaw(const QByteArray& from, const QByteArray& to)
{
#if defined(__linux__) && defined(SYS_renameat2) && defined(RENAME_NOREPLACE)
    if (::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // Fallback for file systems without renameat2: a hard link refuses an
    // existing target; where links are not supported, check and rename.
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) != 0) {
            const int err = errno;
            ::unlink(to.constData());
            return err;
        }
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    if (::rename(from.constData(), to.constData()) != 0)
        return errno;
    return 0;
}

mode_t processUmask()
{
    // Read once: umask() can only be read by setting it.
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

} // namespace

void renameNoReplace(const QString& from, const QString& to)
{
    int injected = 0;
    bool shortWrite = false;
    if (faults::shouldFail(faults::Op::Rename, injected, shortWrite))
        throw FileException::fromErrno(from, injected);
    const QByteArray src = nativePath(from);
    const QByteArray dst = nativePath(to);
    if (src == dst)
        return;
    int err = renameNoReplaceRaw(src, dst);
    if (err == EEXIST && sameFile(src, dst)) {
        // Only the letter case differs on a case-insensitive file system:
        // go through a free temporary name in the same folder.
        const QString temp = folderOf(to) + QStringLiteral("/.zr-rename-")
            + QString::number(QRandomGenerator::global()->generate64(), 36);
        const QByteArray mid = nativePath(temp);
        err = renameNoReplaceRaw(src, mid);
        if (err == 0) {
            err = renameNoReplaceRaw(mid, dst);
            if (err != 0)
                ::rename(mid.constData(), src.constData());
        }
    }
    if (err != 0)
        throw FileException::fromErrno(to, err);
}

void renameReplace(const QString& from, const QString& to)
{
    int injected = 0;
    bool shortWrite = false;
    if (faults::shouldFail(faults::Op::Rename, injected, shortWrite))
        throw FileException::fromErrno(to, injected);
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        throw FileException::fromErrno(to, errno);
}

void removeFile(const QString& path)
{
    if (::unlink(nativePath(path).constData()) != 0)
        throw FileException::fromErrno(path, errno);
}

bool isDirectory(const QString& path)
{
    struct stat st;
    return ::stat(nativePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const QString& path)
{
    struct stat st;
    return ::lstat(nativePath(path).constData(), &st) == 0;
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString withValidName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (!hasRawBytes(name))
        return path;
    return path.left(slash + 1) + displayPath(name);
}

namespace {

constexpr char kTempMarker[] = ".zr-";
constexpr char kTempSuffix[] = ".tmp";
// A leftover is older than this: a live writer locks its file at once, this
// only covers the moment between creating and locking a named file.
constexpr time_t kStaleSeconds = 5;

bool isOurTempName(const char* name)
{
    const std::size_t n = std::strlen(name);
    if (n < 1 + 4 + 1 + 4 || name[0] != '.')
        return false;
    if (std::strcmp(name + n - 4, kTempSuffix) != 0)
        return false;
    // ".zr-" then base-36 digits, right before ".tmp".
    std::size_t i = n - 4;
    std::size_t digits = 0;
    while (i > 0 && ((name[i - 1] >= '0' && name[i - 1] <= '9') || (name[i - 1] >= 'a' && name[i - 1] <= 'z'))) {
        --i;
        ++digits;
    }
    return digits > 0 && i >= 4 && std::strncmp(name + i - 4, kTempMarker, 4) == 0 && i - 4 >= 1;
}

QString newTempName(const QString& folder, const QString& name)
{
    return folder + QStringLiteral("/.") + name.left(64) + QLatin1String(kTempMarker)
        + QString::number(QRandomGenerator::global()->generate64(), 36) + QLatin1String(kTempSuffix);
}

// Whether /proc/self/fd can name an unnamed file for linkat.
bool procFdAvailable()
{
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

// Cleans each folder once per process.
void cleanFolderOnce(const QString& folder)
{
    static std::mutex mutex;
    static std::set<QString> cleaned;
    {
        std::lock_guard lock(mutex);
        if (!cleaned.insert(folder).second)
            return;
    }
    removeStaleReplacements(folder);
}

} // namespace

int removeStaleReplacements(const QString& folder)
{
    const QByteArray native = nativePath(folder);
    const int dirFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        if (isOurTempName(e->d_name))
            names.emplace_back(e->d_name);
    }
    int removed = 0;
    const time_t now = ::time(nullptr);
    for (const std::string& name : names) {
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // Only a regular file of ours that nobody holds and nobody wrote lately.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && now - st.st_mtim.tv_sec >= kStaleSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat again;
            // Still the same file under that name.
            if (::fstatat(dirFd, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 && again.st_ino == st.st_ino
                && again.st_dev == st.st_dev && ::unlinkat(dirFd, name.c_str(), 0) == 0)
                ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

ReplacementFile::ReplacementFile(const QString& target, Owner owner)
    : m_target(target)
{
    // Replace the file a symbolic link points to, not the link itself.
    char resolved[PATH_MAX];
    if (::realpath(nativePath(target).constData(), resolved))
        m_target = fromNativePath(QByteArray(resolved));
    const QByteArray nativeTarget = nativePath(m_target);
    struct stat st;
    const bool targetExists = ::stat(nativeTarget.constData(), &st) == 0;
    if (targetExists && !S_ISREG(st.st_mode))
        throw FileException(FileCause::NotRegularFile, 0, target);
    const QString folder = folderOf(m_target);
    cleanFolderOnce(folder);

#ifdef O_TMPFILE
    if (procFdAvailable()) {
        const int fd = ::open(nativePath(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_file = File::adopt(fd, m_target);
            m_anonymous = true;
        }
        // Otherwise (EOPNOTSUPP, EISDIR, EINVAL: the file system cannot) a named file.
    }
#endif
    if (!m_anonymous) {
        for (int attempt = 0;; ++attempt) {
            m_tempPath = newTempName(folder, nameOf(m_target));
            try {
                m_file = File(m_tempPath, File::Mode::CreateNew);
                break;
            } catch (const FileException& e) {
                if (e.osError() != EEXIST || attempt > 16)
                    throw;
            }
        }
    }
    // Held until the file is renamed or removed: a file of this kind that
    // nobody holds is a leftover.
    ::flock(m_file.handle(), LOCK_EX | LOCK_NB);
    try {
        if (targetExists)
            copyMetadata(nativeTarget, owner);
        else
            ::fchmod(m_file.handle(), 0666 & ~processUmask());
    } catch (...) {
        discard();
        throw;
    }
}

void ReplacementFile::copyMetadata(const QByteArray& nativeTarget, Owner owner)
{
    struct stat st;
    if (::stat(nativeTarget.constData(), &st) != 0)
        throw FileException::fromErrno(m_target, errno);
    const int fd = m_file.handle();
    // The owner can only be given away by root; the group by a member of it.
    // Whether the second try worked is read off the file below.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, uid_t(-1), st.st_gid) != 0) { }
    if (owner == Owner::Required) {
        // What the new file got is the answer (set-group-ID folders,
        // capabilities and user namespaces all play a part).
        struct stat made;
        if (::fstat(fd, &made) != 0)
            throw FileException::fromErrno(m_target, errno);
        if (made.st_uid != st.st_uid || made.st_gid != st.st_gid)
            throw FileException(FileCause::OwnerNotKept, 0, m_target);
    }
    if (::fchmod(fd, st.st_mode & 07777) != 0)
        throw FileException::fromErrno(m_target, errno);

    // Extended attributes, ACLs among them (system.posix_acl_access).
    std::vector<char> names(1024);
    ssize_t n;
    while ((n = ::listxattr(nativeTarget.constData(), names.data(), names.size())) < 0 && errno == ERANGE) {
        const ssize_t need = ::listxattr(nativeTarget.constData(), nullptr, 0);
        if (need < 0)
            break;
        names.resize(std::size_t(need) + 1);
    }
    if (n < 0) {
        if (errno == ENOTSUP)
            return;
        throw FileException::fromErrno(m_target, errno);
    }
    std::vector<char> value;
    for (ssize_t at = 0; at < n;) {
        const char* name = names.data() + at;
        at += ssize_t(std::strlen(name)) + 1;
        ssize_t size = ::getxattr(nativeTarget.constData(), name, nullptr, 0);
        if (size < 0)
            continue;
        value.resize(std::size_t(size) + 1);
        size = ::getxattr(nativeTarget.constData(), name, value.data(), value.size());
        if (size < 0)
            continue;
        if (::fsetxattr(fd, name, value.data(), std::size_t(size), 0) != 0) {
            // Security labels and trusted attributes are the system's to set;
            // the user's own attributes and the ACLs must come along.
            const bool mustKeep
                = std::strncmp(name, "user.", 5) == 0 || std::strncmp(name, "system.posix_acl", 16) == 0;
            if (mustKeep)
                throw FileException::fromErrno(m_target, errno);
        }
    }
}

ReplacementFile::~ReplacementFile()
{
    if (!m_done)
        discard();
}

void ReplacementFile::commit(const std::function<void()>& beforeRename)
{
    try {
        m_file.sync();
        if (m_anonymous) {
            // Give the complete file a name; rename it over the target.
            const QString folder = folderOf(m_target);
            const QByteArray fdPath = "/proc/self/fd/" + QByteArray::number(m_file.handle());
            for (int attempt = 0;; ++attempt) {
                const QString name = newTempName(folder, nameOf(m_target));
                if (::linkat(AT_FDCWD, fdPath.constData(), AT_FDCWD, nativePath(name).constData(), AT_SYMLINK_FOLLOW)
                    == 0) {
                    m_tempPath = name;
                    break;
                }
                if (errno != EEXIST || attempt > 16)
                    throw FileException::fromErrno(m_target, errno);
            }
        }
        if (beforeRename)
            beforeRename();
        renameReplace(m_tempPath, m_target);
    } catch (...) {
        discard();
        throw;
    }
    m_done = true;
    // The lock goes with the descriptor. The data was flushed before the
    // rename: a failing close changes nothing any more.
    try {
        m_file.close();
    } catch (...) {
    }
}

void ReplacementFile::discard() noexcept
{
    if (m_done)
        return;
    m_done = true;
    if (m_file.isOpen()) {
        try {
            m_file.close();
        } catch (...) {
        }
    }
    if (!m_tempPath.isEmpty())
        ::unlink(nativePath(m_tempPath).constData());
}

} // namespace zr
