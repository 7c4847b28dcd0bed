/*
 * Moves a file into a trash folder by a rename, so its data is never copied. moveToTrash makes the
 * path absolute, has placeFor choose a trash folder, preferably on the file's own device, and then
 * claims a free name by creating the info entry before it touches the file. Every later failure
 * removes that entry again before the error is raised. The helpers work on native byte paths, and
 * only the errors and the result go back to QString.
 */
#include "platform/Trash.h"

#include "platform/File.h"
#include "platform/FileException.h"

#include <QDateTime>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

namespace {

[[noreturn]] void fail(const QString& path, int err)
{
    throw FileException::fromErrno(path, err);
}

// A folder of ours, made with mode 0700 when missing (parents too).
bool ensureFolder(const QByteArray& folder)
{
    struct stat st { };
    if (::lstat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0 && !ensureFolder(folder.left(slash)))
        return false;
    // EEXIST counts as success because another process may create the folder between the lstat and
    // this call.
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

QByteArray absoluteNative(const QString& path)
{
    QByteArray native = nativePath(path);
    if (native.startsWith('/'))
        return native;
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer))
        return native;
    return QByteArray(buffer) + '/' + native;
}

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A slash at index 0 or none at all gives "/", the value that ends the climb in topFolderOf.
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The top folder of the file system that holds `path`.
QByteArray topFolderOf(const QByteArray& path, dev_t device)
{
    QByteArray top = parentOf(path);
    while (top != "/") {
        const QByteArray up = parentOf(top);
        struct stat st { };
        if (::stat(up.constData(), &st) != 0 || st.st_dev != device)
            break;
        top = up;
    }
    return top;
}

struct TrashPlace {
    QByteArray folder;     // the trash folder (holds files/ and info/)
    QByteArray pathInInfo; // the path as its entry names it
};

TrashPlace placeFor(const QByteArray& file, dev_t device)
{
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    if (!dataHome.startsWith('/'))
        dataHome = qgetenv("HOME") + "/.local/share";
    const QByteArray home = dataHome + "/Trash";
    struct stat st { };
    if (ensureFolder(home) && ::stat(home.constData(), &st) == 0 && st.st_dev == device)
        return { home, file };
    const QByteArray top = topFolderOf(file, device);
    const QByteArray uid = QByteArray::number(uint(::getuid()));
    // The path is relative to the top folder: /mnt/usb/a/b.txt under /mnt/usb gives a/b.txt. The
    // top "/" already ends in its slash, so only one character is cut there.
    const QByteArray relative = file.mid(top == "/" ? 1 : top.size() + 1);
    // An administrator's shared .Trash: a real folder with the sticky bit.
    const QByteArray shared = (top == "/" ? QByteArray() : top) + "/.Trash";
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QByteArray mine = shared + '/' + uid;
        if (ensureFolder(mine))
            return { mine, relative };
    }
    const QByteArray own = (top == "/" ? QByteArray() : top) + "/.Trash-" + uid;
    if (ensureFolder(own) && ::lstat(own.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
        return { own, relative };
    // The home trash is the last resort. If it lies on another file system, the rename in
    // moveToTrash fails, the entry is removed and the file stays in place.
    return { home, file };
}

} // namespace

QString moveToTrash(const QString& path)
{
    const QByteArray file = absoluteNative(path);
    struct stat st { };
    // lstat looks at a symbolic link itself, so the link goes to the trash and not what it points
    // to.
    if (::lstat(file.constData(), &st) != 0)
        fail(path, errno);
    const TrashPlace place = placeFor(file, st.st_dev);
    const QByteArray files = place.folder + "/files";
    const QByteArray info = place.folder + "/info";
    if (!ensureFolder(files) || !ensureFolder(info))
        fail(fromNativePath(place.folder), errno ? errno : ENOTDIR);

    const QByteArray name = file.mid(file.lastIndexOf('/') + 1);
    const QByteArray entry = "[Trash Info]\nPath=" + place.pathInInfo.toPercentEncoding("/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + '\n';
    for (int n = 1; n < 10000; ++n) {
        const QByteArray chosen = n == 1 ? name : name + '.' + QByteArray::number(n);
        const QByteArray infoPath = info + '/' + chosen + ".trashinfo";
        // O_EXCL makes creating the entry the claim on the name: of two processes trashing equal
        // names, one gets EEXIST and tries the next number.
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            fail(fromNativePath(infoPath), errno);
        }
        const bool written = ::write(fd, entry.constData(), size_t(entry.size())) == entry.size();
        // Saved at once because close may overwrite errno.
        const int writeError = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(infoPath.constData());
            fail(fromNativePath(infoPath), written ? EIO : writeError);
        }
        // This test is needed because rename would silently replace an existing file.
        const QByteArray target = files + '/' + chosen;
        // A file of that name without an entry: take another name.
        if (::lstat(target.constData(), &st) == 0) {
            ::unlink(infoPath.constData());
            continue;
        }
        if (::rename(file.constData(), target.constData()) != 0) {
            // Saved before unlink, which may change errno.
            const int err = errno;
            ::unlink(infoPath.constData());
            fail(path, err);
        }
        return fromNativePath(target);
    }
    fail(path, EEXIST);
}

} // namespace zr
