// The trash entry is read by other programs: trash-list shows the original
// path, trash-restore brings the file back there.
#include "platform/File.h"
#include "platform/Trash.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zr;
using namespace zr::test;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Takes the path as raw bytes, because a name such as "lat\xe9in.mp3" has no valid UTF-8 form and
// has to reach the file system unchanged.
QByteArray readNative(const QByteArray& path)
{
    const File f(fromNativePath(path), File::Mode::Read);
    return f.readAt(0, std::size_t(f.sizeAtOpen()));
}

} // namespace

TEST(Trash, TheEntryNamesTheOriginalPathPercentEncodedAndTrashCliReadsIt)
{
    if (QStandardPaths::findExecutable(S("trash-list")).isEmpty())
        GTEST_SKIP() << "trash-cli is not installed";
    TempDir dir;
    // The trash folder and the music folder lie in the same TempDir, so the user's own trash is
    // not involved.
    const QByteArray data = QFile::encodeName(dir.file(S("data")));
    // The child processes get their own copy of the environment. They run after this process has
    // its old XDG_DATA_HOME back, so without the copy they would look into another trash.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("XDG_DATA_HOME"), QString::fromUtf8(data));
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // moveToTrash() runs in this process and needs the variable here. The value is put back right
    // after the last move because it applies to the whole process.
    qputenv("XDG_DATA_HOME", data);

    const QByteArray folder = QFile::encodeName(dir.path()) + "/music";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    // A blank, a percent sign that looks like an escape, and a name that is
    // not UTF-8.
    const QByteArray names[] = { "a b%41.mp3", "lat\xe9in.mp3", "a b%41.mp3" };
    QStringList trashed;
    for (const QByteArray& name : names) {
        // CreateNew works for the repeated third name only because the first file of that name has
        // already been moved away.
        File f(fromNativePath(folder + '/' + name), File::Mode::CreateNew);
        f.writeAt(0, "audio " + name);
        f.close();
        trashed << moveToTrash(fromNativePath(folder + '/' + name));
    }
    qputenv("XDG_DATA_HOME", oldData);
    // The same name twice gets a second entry.
    EXPECT_EQ(trashed[0], fromNativePath(data + "/Trash/files/a b%41.mp3"));
    EXPECT_EQ(trashed[1], fromNativePath(data + "/Trash/files/lat\xe9in.mp3"));
    EXPECT_EQ(trashed[2], fromNativePath(data + "/Trash/files/a b%41.mp3.2"));
    EXPECT_EQ(readNative(data + "/Trash/files/lat\xe9in.mp3"), QByteArray("audio lat\xe9in.mp3"));
    const QByteArray info = readNative(data + "/Trash/info/lat\xe9in.mp3.trashinfo");
    // The slash is exempt from encoding, so Path keeps its folder structure. A percent sign
    // becomes %25, which turns "b%41" into "b%2541"; decoding once gives the name back, whereas an
    // unencoded "%41" would be read as "A".
    const QByteArray encodedFolder = folder.toPercentEncoding("/");
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + encodedFolder + "/lat%E9in.mp3\nDeletionDate="))
        << info.toStdString();
    // The second entry is stored as "a b%41.mp3.2", but its Path still names the original without
    // the ".2".
    EXPECT_TRUE(readNative(data + "/Trash/info/a b%41.mp3.2.trashinfo")
                    .contains("Path=" + encodedFolder + "/a%20b%2541.mp3\n"));

    QProcess list;
    list.setProcessEnvironment(env);
    list.start(S("trash-list"), {});
    ASSERT_TRUE(list.waitForFinished(60000));
    const QByteArray out = list.readAllStandardOutput();
    // One line is printed for each entry: two for the repeated name and one for the Latin-1 name,
    // three in all.
    EXPECT_EQ(out.count(folder + "/a b%41.mp3\n"), 2) << out.toStdString();
    EXPECT_EQ(out.count('\n'), 3) << out.toStdString();

    // trash-restore puts the first one back where it was.
    QProcess restore;
    restore.setProcessEnvironment(env);
    restore.setWorkingDirectory(QString::fromUtf8(folder));
    restore.start(S("trash-restore"), { QString::fromUtf8(folder) + S("/a b%41.mp3") });
    // Answers the prompt with the number of the first entry offered. Closing the channel
    // afterwards gives the program an end of input, so it cannot wait for more.
    restore.write("0\n");
    restore.closeWriteChannel();
    ASSERT_TRUE(restore.waitForFinished(60000));
    EXPECT_TRUE(QFile::exists(QString::fromUtf8(folder) + S("/a b%41.mp3")))
        << restore.readAllStandardOutput().toStdString() << restore.readAllStandardError().toStdString();
    ::unlink((data + "/Trash/files/lat\xe9in.mp3").constData());
}
