#pragma once

#include "platform/File.h"

#include <QString>
#include <functional>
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
// The path with its name part made valid UTF-8 (bytes that are not UTF-8
// become U+FFFD); the folder part keeps its bytes. A file that is renamed
// gets such a name.
QString withValidName(const QString& path);

// A new file written beside `target`, renamed over `target` by commit()
// once it is complete and flushed. Until then the original is untouched; a
// replacement that is never committed is removed.
// - Where the file system allows it the new file has no name until commit()
//   (O_TMPFILE): a crash cannot leave it behind. Elsewhere it is named
//   ".NAME.zr-XXXX.tmp", locked while it is written; such files that no
//   process holds any more (left by a crash) are removed the next time a
//   replacement is made in their folder.
// - The new file takes the owner and group, the permissions, the extended
//   attributes and the ACLs of the target when the target exists. Only root
//   may give a file away, and only a member of a group may give it that
//   group: with Owner::Required a new file that cannot have both raises
//   OwnerNotKept (nothing is left behind); with Owner::BestEffort (files the
//   user saves, such as an export) it keeps what it can, the group alone
//   where only that may be set. A target that is not a regular file raises
//   NotRegularFile.
class ReplacementFile {
public:
    enum class Owner { BestEffort, Required };
    explicit ReplacementFile(const QString& target, Owner owner = Owner::BestEffort);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    File& file() { return m_file; }
    // The file's name while it is written ("" while it has none).
    const QString& tempPath() const { return m_tempPath; }
    // The file that will be replaced (a link's target).
    const QString& target() const { return m_target; }

    // Flushes, closes and renames the new file over the target.
    // `beforeRename` runs at the last moment (the new file is complete): it
    // may raise to give up, and the target then stays as it is.
    void commit(const std::function<void()>& beforeRename = {});
    // Removes the new file without touching the target.
    void discard() noexcept;

private:
    void copyMetadata(const QByteArray& nativeTarget, Owner owner);

    QString m_target;
    QString m_tempPath;
    File m_file;
    bool m_anonymous = false;
    bool m_done = false;
};

// Removes the leftovers of replacements that never finished (".NAME.zr-XXXX.tmp"
// files that no process holds and that were last written a while ago) from
// a folder. Returns how many were removed. ReplacementFile does this once per
// folder and process.
int removeStaleReplacements(const QString& folder);

} // namespace zr
