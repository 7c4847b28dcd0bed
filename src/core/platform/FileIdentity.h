#pragma once

#include <QString>
#include <cstdint>
#include <ctime>
#include <sys/types.h>

struct stat;

namespace zr {

// "Is this still the file we read?": the device and inode a path leads to,
// with the file's size and modification time to the nanosecond. Two
// identities are equal when all four are; another program that replaced the
// file (a new inode under the name) or wrote into it (size or time) makes
// them differ.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = -1;
    timespec modified {};

    static FileIdentity fromStatus(const struct stat& st);
    // The identity of an open file (fstat). Raises FileException.
    static FileIdentity of(int fd, const QString& pathForErrors = {});
    // The identity of the file a path leads to (following links). Raises
    // FileException.
    static FileIdentity ofPath(const QString& path);
    // As ofPath, but an identity with size -1 when the path leads nowhere.
    static FileIdentity ofPathOrNone(const QString& path);

    bool sameInode(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool operator==(const FileIdentity& other) const
    {
        return sameInode(other) && size == other.size && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec;
    }
};

} // namespace zr
