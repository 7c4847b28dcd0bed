/*
 * Builds a file's identity from device, inode, size and modification time, all taken from a single
 * status call so that they belong together. Paths pass through nativePath first, and links are
 * followed.
 */
#include "platform/FileIdentity.h"

#include "platform/File.h"

#include <cerrno>
#include <sys/stat.h>

namespace zr {

FileIdentity FileIdentity::fromStatus(const struct stat& st)
{
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    return id;
}

FileIdentity FileIdentity::of(int fd, const QString& pathForErrors)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        throw FileException::fromErrno(pathForErrors, errno);
    return fromStatus(st);
}

FileIdentity FileIdentity::ofPath(const QString& path)
{
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0)
        throw FileException::fromErrno(path, errno);
    return fromStatus(st);
}

// Any failure, not just a missing file, gives a default identity; ofPath reports the reason.
FileIdentity FileIdentity::ofPathOrNone(const QString& path)
{
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0)
        return {};
    return fromStatus(st);
}

} // namespace zr
