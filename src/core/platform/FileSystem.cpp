#include "platform/FileSystem.h"

#include "platform/FaultInjection.h"

#include <QFile>
#include <QRandomGenerator>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

ReplacementFile::ReplacementFile(const QString& target)
    : m_target(target)
{
    // Replace the file a symbolic link points to, not the link itself.
    char resolved[PATH_MAX];
    if (::realpath(nativePath(target).constData(), resolved))
        m_target = fromNativePath(QByteArray(resolved));
    const QString& path = m_target;
    const QString folder = folderOf(path);
    const QString base = QStringLiteral("/.") + nameOf(path).left(64) + QStringLiteral(".zr-");
    for (int attempt = 0;; ++attempt) {
        m_tempPath = folder + base + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
        try {
            m_file = File(m_tempPath, File::Mode::CreateNew);
            break;
        } catch (const FileException& e) {
            if (e.osError() != EEXIST || attempt > 16)
                throw;
        }
    }
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) == 0) {
        // Same owner (where we may) and permissions as the file it replaces.
        if (::fchown(m_file.handle(), st.st_uid, st.st_gid) != 0) {
        }
        ::fchmod(m_file.handle(), st.st_mode & 07777);
    }
    else
        ::fchmod(m_file.handle(), 0666 & ~processUmask());
}

ReplacementFile::~ReplacementFile()
{
    if (!m_done)
        discard();
}

void ReplacementFile::commit()
{
    try {
        m_file.sync();
        m_file.close();
        renameReplace(m_tempPath, m_target);
    } catch (...) {
        discard();
        throw;
    }
    m_done = true;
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
    ::unlink(nativePath(m_tempPath).constData());
}

} // namespace zr
