#pragma once

#include "platform/FileException.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace zr {

// A file opened for one operation. Every failure raises FileException; a read
// that reaches the end of the file before it is complete raises EndOfFile.
// Offsets are 64-bit. The destructor closes without reporting; call close()
// where a failed close matters (after writing).
class File {
public:
    enum class Mode {
        Read,      // existing file, read only
        ReadWrite, // existing regular file (after links), read and write;
                   // anything else raises NotRegularFile before it is opened
        CreateNew, // new file, must not exist yet (mode 0600 until chmod)
        Truncate,  // create or empty a file for writing
    };
    // What reads through the file do to its access time.
    enum class AccessTime {
        Updated, // as the file system's mount options say
        Kept,    // left as it is (O_NOATIME) where the file is ours; a file
                 // of another owner is opened as with Updated
    };

    File() = default;
    File(const QString& path, Mode mode, AccessTime accessTime = AccessTime::Updated);
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Takes over an open descriptor (closed by this object from now on).
    static File adopt(int fd, const QString& path);

    bool isOpen() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }
    int handle() const { return m_fd; }

    // Current length of the file.
    std::int64_t size() const;
    // The length when the file was opened (no system call).
    std::int64_t sizeAtOpen() const { return m_sizeAtOpen; }

    // makeWritable on the open file: where the owner may not write it, the
    // owner is granted write permission (judged by the mode read when the
    // file was opened, so no second path lookup). Raises FileException.
    // Returns whether the mode was changed.
    bool makeOwnerWritable();
    // The permission bits as the file had them when it was opened.
    std::uint32_t modeAtOpen() const { return m_modeAtOpen & 07777; }
    // Device, inode, size and modification time as the open file had them
    // when it was opened (Read and ReadWrite; no system call).
    const FileIdentity& identityAtOpen() const { return m_identity; }
    // Access and status-change times when the file was opened.
    const timespec& accessedAtOpen() const { return m_accessed; }
    const timespec& statusChangedAtOpen() const { return m_statusChanged; }
    // Puts the permission bits back (no exception: used on failure paths).
    void restoreMode(std::uint32_t mode) noexcept;

    // Reads exactly n bytes at offset; EndOfFile when fewer are there.
    void readAt(std::int64_t offset, void* buffer, std::size_t n) const;
    QByteArray readAt(std::int64_t offset, std::size_t n) const;
    // Reads up to n bytes at offset; returns how many were read (fewer only at
    // the end of the file).
    std::size_t readUpTo(std::int64_t offset, void* buffer, std::size_t n) const;
    // Reads exactly n bytes starting `back` bytes before the end of the file
    // (back >= n). BadSeek when the file is shorter than `back`.
    void readFromEnd(std::int64_t back, void* buffer, std::size_t n) const;

    // Writes all n bytes at offset (every partial write is retried; a write
    // that stores nothing raises the OS error).
    void writeAt(std::int64_t offset, const void* data, std::size_t n);
    void writeAt(std::int64_t offset, const QByteArray& data)
    {
        writeAt(offset, data.constData(), std::size_t(data.size()));
    }
    // Writes `back` bytes before the end of the file.
    void writeFromEnd(std::int64_t back, const void* data, std::size_t n);
    // Copies the bytes [from, to) of `source` to `at` in this file, a chunk
    // at a time; returns the offset after the last byte written.
    std::int64_t copyFrom(const File& source, std::int64_t from, std::int64_t to, std::int64_t at);

    void setLength(std::int64_t length);
    // Flushes the file's data to the device.
    void sync();
    // Closes the file and reports a failed close.
    void close();

private:
    [[noreturn]] void fail(int err) const;

    int m_fd = -1;
    std::int64_t m_sizeAtOpen = 0;
    std::uint32_t m_modeAtOpen = 0;
    FileIdentity m_identity;
    timespec m_accessed {}, m_statusChanged {};
    QString m_path;
};

// File names on Linux are bytes, usually but not always UTF-8. These two
// convert without loss: valid UTF-8 becomes its characters, every other byte
// b becomes the lone surrogate U+DC00+b (as Python's "surrogateescape"), so
// that a name read from a folder opens the same file again. Qt's own
// decodeName would turn such bytes into U+FFFD and lose the file.
QByteArray nativePath(const QString& path);
QString fromNativePath(const QByteArray& bytes);
// A path as shown to the user: each byte that is not UTF-8 becomes U+FFFD.
// Only for texts; never use it to open a file.
QString displayPath(const QString& path);
// Whether a path holds bytes that are not UTF-8.
bool hasRawBytes(const QString& path);

} // namespace zr
