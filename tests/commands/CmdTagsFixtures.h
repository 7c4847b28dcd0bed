#pragma once

// Shared by the tests of the tag commands: folders of generated MP3 files,
// loaded into a workspace as the program loads them.
#include "frontend/FrontEnd.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3v1.h"
#include "tags/Id3v2Reader.h"
#include "tags/Id3v2Tag.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <ostream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace zr::test {

// An ID3v2.3 tag of the given frames with padding.
inline QByteArray tag23(const QList<FrameLayout>& frames, int padding = 256)
{
    Id3v2Layout spec;
    spec.frames = frames;
    spec.padding = padding;
    return id3v2Tag(spec);
}

// An MP3 file: leading bytes, a few frames of audio, appended bytes.
inline QByteArray mp3With(
    const QByteArray& leading, const QByteArray& v1 = {}, const QByteArray& appended = {}, const QByteArray& junk = {})
{
    Mp3Layout s;
    s.leading = leading;
    s.junk = junk;
    s.frames = 6;
    s.appended = appended;
    s.id3v1 = v1;
    return mp3File(s);
}

// A folder of files loaded into a workspace whose front end records
// everything.
struct Loaded {
    TempDir dir;
    RecordingFrontEnd fe;
    Workspace ws { fe };

    QString write(const QString& name, const QByteArray& bytes) { return dir.write(name, bytes); }

    // Loads the folder (with its subfolders) and selects every row of `list`.
    void load(ListKind list = ListKind::V1)
    {
        ws.setRecurse(true);
        ws.setLoaderThreads(0);
        ws.OpenFolder(dir.path());
        ws.list(list).SelectAllItems();
        fe.statusLines.clear();
        fe.messages.clear();
    }
    int rowOf(ListKind list, const QString& path) const { return ws.list(list).FindRowByPath(path); }
    const LoadedFile& filesRecords(ListKind list, const QString& path) const
    {
        return ws.list(list).fileAt(rowOf(list, path));
    }
    QString status(const QString& path) const { return filesRecords(ListKind::V1, path).status.GetStatusText(); }
};

inline structID3v11 v1Of(const QString& path)
{
    return zaroda3viv::ReadID3v1(path);
}

inline structID3v2x v2Of(const QString& path)
{
    structID3v2x r;
    ReadID3v2(path, r);
    return r;
}

inline Id3v2TagImage imageOf(const QString& path)
{
    return id3v2::parse(readAll(path));
}

inline Id3v2Tag tagOf(const QString& path)
{
    return Id3v2Tag::fromRegion(readAll(path));
}

// Makes a folder refuse new entries, renames and removals for the scope: as
// a user, by taking the write permission away; as root (whom permissions do
// not stop), by the immutable attribute where the file system has it.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        if (::geteuid() != 0) {
            m_ok = ::chmod(m_path.constData(), 0555) == 0;
            m_chmod = m_ok;
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
    }
    ~ReadOnlyFolder() { release(); }
    void release()
    {
        if (!m_ok)
            return;
        m_ok = false;
        if (m_chmod) {
            ::chmod(m_path.constData(), 0755);
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    bool ok() const { return m_ok; }

private:
    QByteArray m_path;
    bool m_ok = false;
    bool m_chmod = false;
};

} // namespace zr::test
