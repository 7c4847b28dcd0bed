/*
 * Moves a file by renaming it and falls back to a copy when the two paths lie on different file
 * systems. The copy is built under a hidden temporary name in the target folder, so the step that
 * gives it its real name is again a rename that refuses to replace. The source is removed last,
 * and a failure on the way removes the unfinished or extra copy. Two path helpers clean up folders
 * left empty.
 */
#include "formats/FileMove.h"

#include "platform/File.h"
#include "platform/FileSystem.h"

#include <QRandomGenerator>
#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zr {

void moveFileNoReplace(const QString& from, const QString& to)
{
    try {
        renameNoReplace(from, to);
    } catch (const FileException& e) {
        // EXDEV is how a rename reports two different file systems. Other errors, EEXIST among
        // them, go to the caller unchanged.
        if (e.osError() != EXDEV)
            throw;
        moveFileByCopy(from, to);
    }
}

void moveFileByCopy(const QString& from, const QString& to)
{
    if (exists(to))
        throw FileException::fromErrno(to, EEXIST);
    const FileStatus status = FileStatus::read(from);
    File source(from, File::Mode::Read);
    // Cutting the name to 64 characters leaves room for the random part: at most 192 bytes of
    // UTF-8 plus 22 stay below the usual limit of 255.
    const QString temp = folderOf(to) + QStringLiteral("/.") + nameOf(to).left(64) + QStringLiteral(".zr-")
        + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
    File copy(temp, File::Mode::CreateNew);
    ::flock(copy.handle(), LOCK_EX | LOCK_NB);
    try {
        std::vector<char> buffer(std::size_t(1) << 20);
        std::int64_t offset = 0;
        for (;;) {
            const std::size_t n = source.readUpTo(offset, buffer.data(), buffer.size());
            if (n == 0)
                break;
            copy.writeAt(offset, buffer.data(), n);
            offset += std::int64_t(n);
        }
        // The size was read before copying, so a source that shrank or grew meanwhile is caught
        // here.
        if (offset != status.size)
            throw FileException(FileCause::EndOfFile, 0, from);
        // Set explicitly because the umask may have narrowed the mode at creation; 07777 masks out
        // the file type bits.
        if (::fchmod(copy.handle(), status.mode & 07777) != 0)
            throw FileException::fromErrno(temp, errno);
        copy.sync();
        // The copy stays open and locked until it has its name: an unlocked
        // temporary file with old times is a crash's leftover to the writers.
        const timespec times[2] = { status.accessed, status.modified };
        // Must follow the last write, which would set a new modification time.
        if (::futimens(copy.handle(), times) != 0)
            throw FileException::fromErrno(temp, errno);
        renameNoReplace(temp, to);
        try {
            copy.close(); // flushed already
        } catch (...) {
        }
    } catch (...) {
        copy = File();
        ::unlink(nativePath(temp).constData());
        throw;
    }
    source = File();
    try {
        removeFile(from);
    } catch (...) {
        // Never leave two copies behind: the move did not happen.
        ::unlink(nativePath(to).constData());
        throw;
    }
}

bool isAncestorFolder(const QString& ancestor, const QString& folder)
{
    if (ancestor == QStringLiteral("/"))
        return folder.size() > 1 && folder.startsWith(QLatin1Char('/'));
    // For "/music", the folder "/music2" fails because the character at index 6 is "2", not a
    // divider.
    return folder.size() > ancestor.size() + 1 && folder.startsWith(ancestor)
        && folder.at(ancestor.size()) == QLatin1Char('/');
}

void removeEmptiedFolders(const QString& folder, const QString& stopAt)
{
    QString current = folder;
    // rmdir refuses a folder with contents, so no check is needed first. With `stopAt` "/m", the
    // folder "/m/a/b" leads to attempts on "/m/a/b" and "/m/a".
    while (isAncestorFolder(stopAt, current)) {
        ::rmdir(nativePath(current).constData());
        current = folderOf(current);
    }
}

} // namespace zr
