/*
 * Sorts errno values into the program's own failure causes and gives each cause an English
 * sentence. FileException joins the two: fromErrno derives the cause and keeps the raw number,
 * while failures found by the code itself carry an osError of 0. The message is built once, in the
 * constructor, so what() returns a pointer that stays valid as long as the exception is neither
 * changed nor destroyed.
 */
#include "platform/FileException.h"

#include <cerrno>
#include <cstring>

namespace zr {

// Several numbers share one cause, so code that must tell them apart has to look at osError().
// RemoveCurrentDir, DirectoryFull and the causes from EndOfFile (14) up are never returned here.
FileCause causeFromErrno(int err)
{
    switch (err) {
    case 0:
        return FileCause::None;
    case ENOENT:
        return FileCause::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return FileCause::BadPath;
    case EMFILE:
    case ENFILE:
        return FileCause::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    // File raises EISDIR itself when a directory is opened for reading, so that case is reported
    // as AccessDenied.
    case EISDIR:
        return FileCause::AccessDenied;
    case EBADF:
        return FileCause::InvalidFile;
    case EBUSY:
    case ETXTBSY:
        return FileCause::SharingViolation;
    case EAGAIN:
    case EDEADLK:
        return FileCause::LockViolation;
    case ENOSPC:
    // A used-up quota and the limit on file size count as a full disk too, even if the device has
    // free space.
    case EDQUOT:
    case EFBIG:
        return FileCause::DiskFull;
    // File raises ESPIPE for a pipe opened with Mode::Read, which therefore shows up as BadSeek.
    case ESPIPE:
    case EOVERFLOW:
        return FileCause::BadSeek;
    case EIO:
        return FileCause::HardIO;
    // EEXIST, from Mode::CreateNew on a name already taken, ends here.
    default:
        return FileCause::Generic;
    }
}

// Without a default label, a compiler that checks enum switches can point out a cause that lacks a
// sentence. The return after the switch serves numbers cast to FileCause that match no enumerator.
QString causeSentence(FileCause cause)
{
    switch (cause) {
    case FileCause::None:
        return QStringLiteral("No error occurred.");
    case FileCause::Generic:
        return QStringLiteral("An unspecified error occurred.");
    case FileCause::FileNotFound:
        return QStringLiteral("The file could not be located.");
    case FileCause::BadPath:
        return QStringLiteral("All or part of the path is invalid.");
    case FileCause::TooManyOpenFiles:
        return QStringLiteral("The permitted number of open files was exceeded.");
    case FileCause::AccessDenied:
        return QStringLiteral("The file could not be accessed.");
    case FileCause::InvalidFile:
        return QStringLiteral("There was an attempt to use an invalid file handle.");
    case FileCause::RemoveCurrentDir:
        return QStringLiteral("The current working directory cannot be removed.");
    case FileCause::DirectoryFull:
        return QStringLiteral("There are no more directory entries.");
    case FileCause::BadSeek:
        return QStringLiteral("There was an error trying to set the file pointer.");
    case FileCause::HardIO:
        return QStringLiteral("There was a hardware error.");
    case FileCause::SharingViolation:
        return QStringLiteral("A sharing violation occurred.");
    case FileCause::LockViolation:
        return QStringLiteral("There was an attempt to lock a region that was already locked.");
    case FileCause::DiskFull:
        return QStringLiteral("The disk is full.");
    case FileCause::EndOfFile:
        return QStringLiteral("The end of file was reached.");
    case FileCause::DamagedTag:
        return QStringLiteral("The ID3v2 tag is damaged; the parts that could not be read were left out.");
    // Many sentences from here on state the outcome as well as the reason, so a cause that says
    // "left unchanged" fits only where nothing has been written to the file.
    case FileCause::TagPastEnd:
        return QStringLiteral(
            "The ID3v2 tag claims more bytes than the file holds for it; the tag was left unchanged.");
    // The size field has 28 usable bits, so it ends at 268,435,455 bytes, one short of 256 MB.
    case FileCause::TagTooLarge:
        return QStringLiteral("The ID3v2 tag would be larger than 256 MB; the tag was left unchanged.");
    case FileCause::NoV1TagToCopy:
        return QStringLiteral("There is no ID3v1.1 tag to copy; the file was left unchanged.");
    case FileCause::NoV2TagToCopy:
        return QStringLiteral("There is no ID3v2.x tag to copy; the file was left unchanged.");
    case FileCause::NotRegularFile:
        return QStringLiteral("This is not a regular file (a device, pipe or socket); nothing was written.");
    case FileCause::ChangedWhileWritten:
        return QStringLiteral(
            "The file changed while it was written (another program wrote it); the newer file was left alone.");
    case FileCause::HardLinked:
        return QStringLiteral("The file has other names (hard links), and the change needs a rewrite that would "
                              "separate them; the file was left unchanged.");
    case FileCause::OwnerNotKept:
        return QStringLiteral(
            "The change needs a rewrite, and the new file could not keep the owner and group of the old one (it "
            "belongs to another user, or to a group you are not in); the file was left unchanged.");
    case FileCause::NotRegularFileListed:
        return QStringLiteral("This is not a regular file (a device, pipe or socket); it was not read.");
    case FileCause::FramesWouldBeLost:
        return QStringLiteral(
            "The ID3v2 tag holds frames that could not be read or written back; the file was left unchanged.");
    case FileCause::NotRunWithoutUndo:
        return QStringLiteral(
            "The undo journal could not hold the batch, and it was not run without undo; the file was left unchanged.");
    // ID3v1.1 stores the track number in a single byte.
    case FileCause::TrackTooLarge:
        return QStringLiteral(
            "The track number is over 255, more than an ID3v1.1 tag can hold; the file was left unchanged.");
    case FileCause::DamagedAppendedTag:
        return QStringLiteral("A tag at the end of the file (APE, Lyrics3 or MusicMatch) is damaged, so its size "
                              "cannot be trusted; the file was left unchanged.");
    }
    return QStringLiteral("An unspecified error occurred.");
}

FileException::FileException(FileCause cause, int osError, QString path)
    : m_cause(cause)
    , m_osError(osError)
    , m_path(std::move(path))
{
    // An OS error number wins over the cause's sentence: ENOENT for /a/b gives "No such file or
    // directory: /a/b" in an English locale. strerror answers in the locale's encoding, hence
    // fromLocal8Bit.
    m_what = (m_osError != 0 ? QString::fromLocal8Bit(std::strerror(m_osError)) : causeSentence(m_cause)).toStdString();
    // Escaped raw bytes of a name do not survive this conversion; path() keeps them.
    if (!m_path.isEmpty())
        m_what += ": " + m_path.toStdString();
}

// Pass errno as it was right after the failed call; a 0 would give the cause None and "No error
// occurred."
FileException FileException::fromErrno(const QString& path, int err)
{
    return FileException(causeFromErrno(err), err, path);
}

} // namespace zr
