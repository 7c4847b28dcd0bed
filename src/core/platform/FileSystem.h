#pragma once

#include "platform/File.h"

#include <QString>
#include <cstdint>
#include <ctime>
#include <sys/types.h>

namespace zr {

// What the file layer knows of a file before an operation, so that its times
// can be put back afterwards.
struct FileStatus {
    std::int64_t size = 0;
    timespec modified {};
    timespec accessed {};
    mode_t mode = 0;

    // Reads the status of a path (following links). Raises FileException.
    static FileStatus read(const QString& path);
};

// Puts the modification and access times read before an operation back onto
// the file, to the nanosecond. Raises FileException.
void restoreFileTimes(const QString& path, const FileStatus& before);

// Grants the owner write permission where the owner may not write the file;
// nothing else about the file changes. Raises FileException when the status
// cannot be read or changed.
void makeWritable(const QString& path);

// Renames a file without ever replacing an existing one. A rename that only
// changes letter case on a file system that ignores case is done in two steps.
// Raises FileException (EEXIST when the target exists).
void renameNoReplace(const QString& from, const QString& to);

// Renames a file over another one (atomic on one file system). Goes through
// the fault-injection hook. Raises FileException.
void renameReplace(const QString& from, const QString& to);

// Removes a file; raises FileException.
void removeFile(const QString& path);

// Whether a path names an existing directory / file (no exception).
bool isDirectory(const QString& path);
bool exists(const QString& path);

// The folder part of a path (without trailing separator) and the name part.
QString folderOf(const QString& path);
QString nameOf(const QString& path);

// A new file written beside `target` under an unpredictable name, renamed
// over `target` by commit() once it is complete and flushed. Until then the
// original is untouched; a replacement that is never committed is removed.
// The new file takes the permissions of the target when the target exists.
class ReplacementFile {
public:
    explicit ReplacementFile(const QString& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    File& file() { return m_file; }
    const QString& tempPath() const { return m_tempPath; }

    // Flushes, closes and renames the new file over the target.
    void commit();
    // Removes the new file without touching the target.
    void discard() noexcept;

private:
    QString m_target;
    QString m_tempPath;
    File m_file;
    bool m_done = false;
};

} // namespace zr
