#pragma once

#include <QString>
#include <exception>
#include <string>

namespace zr {

// Categories of file failures. The numbers are stable: they are stored in
// status records and compared by tests.
enum class FileCause : int {
    None = 0,
    Generic = 1,
    FileNotFound = 2,
    BadPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidFile = 6,
    RemoveCurrentDir = 7,
    DirectoryFull = 8,
    BadSeek = 9,
    HardIO = 10,
    SharingViolation = 11,
    LockViolation = 12,
    DiskFull = 13,
    EndOfFile = 14,
    // Our own: the file could be read, but its tag is damaged.
    DamagedTag = 15,
    // Our own: a tag change was refused, the file is unchanged.
    TagPastEnd = 16,           // the ID3v2 tag claims more bytes than the file has
    TagTooLarge = 17,          // the new ID3v2 tag would not fit the 28-bit size field
    DamagedAppendedTag = 18,   // an appended tag's sizes do not check out: nothing cut
    NoV1TagToCopy = 19,        // copying from ID3v1.1, but the file has none: skipped
    NoV2TagToCopy = 20,        // copying from ID3v2.x, but the file has none: skipped
    NotRegularFile = 21,       // a device, pipe or socket where a file was to be changed
    ChangedWhileWritten = 22,  // another program changed the file during our change
    HardLinked = 23,           // a rewrite would separate the file's other names from it
    OwnerNotKept = 24,         // a rewrite could not give the new file the old owner and group
    NotRegularFileListed = 25, // a folder holds a device, pipe or socket named *.mp3: not read
    FramesWouldBeLost = 26,    // the new ID3v2 tag would lack frames no change removed
    NotRunWithoutUndo = 27,    // the undo journal could not hold the batch, which did not run without it
    TrackTooLarge = 28,        // a track number over 255 for an ID3v1.1 block
};

// Maps an errno value to the cause category that describes it best.
FileCause causeFromErrno(int err);

// Our own sentence for a cause, used when no OS error number is known.
QString causeSentence(FileCause cause);

// A failed file operation: a cause category, the OS error number (0 when the
// failure was detected by us, such as a short read) and the path involved.
class FileException : public std::exception {
public:
    FileException(FileCause cause, int osError, QString path = {});

    // Builds the exception for the current errno.
    static FileException fromErrno(const QString& path, int err);

    FileCause cause() const { return m_cause; }
    int osError() const { return m_osError; }
    const QString& path() const { return m_path; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    FileCause m_cause;
    int m_osError;
    QString m_path;
    std::string m_what;
};

} // namespace zr
