// File names that are not UTF-8 (names from old Latin-1 systems) keep their
// bytes from the folder scan to every file operation; texts show the bytes
// that are not UTF-8 as U+FFFD, and a file that is renamed gets a UTF-8 name.
#include "test_cmdnames_fixtures.h"

#include "commands/CaseCommands.h"
#include "commands/DeleteFiles.h"
#include "commands/RemoveTags.h"
#include "commands/TagCommandSupport.h"
#include "formats/CaseWords.h"
#include "platform/File.h"
#include "tags/Id3v1.h"
#include "tags/TagFile.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>

using namespace zr;
using namespace zr::test;
using namespace zr::test::cmdnames;

namespace {

// The files of a folder, their names as the system gives them (QDir leaves
// out names that are not UTF-8).
QStringList rawNames(const QString& folder)
{
    QStringList out;
    DIR* dir = ::opendir(nativePath(folder).constData());
    while (const dirent* e = dir ? ::readdir(dir) : nullptr)
        if (e->d_type == DT_REG)
            out << fromNativePath(QByteArray(e->d_name));
    if (dir)
        ::closedir(dir);
    return out;
}

} // namespace

TEST(RawFileNames, ALatin1NameIsReadWrittenRenamedAndDeleted)
{
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    TempDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.file(QStringLiteral("data"))));

    Library lib;
    const QByteArray bytes = mp3With(tagged("Bjork", "Joga"));
    const QByteArray rawName("Bj\xf6rk - J\xf3ga.mp3");
    const QByteArray rawPath = nativePath(lib.dir.path()) + '/' + rawName;
    {
        const int fd = ::open(rawPath.constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    const QString path = fromNativePath(rawPath);
    EXPECT_EQ(nativePath(path), rawPath);

    // Read: the row is there with its tags and an OK status; the name shows
    // the undecodable bytes as U+FFFD.
    lib.loadAndSelect();
    ASSERT_EQ(lib.list(ListKind::V1).rowCount(), 1);
    const LoadedFile& row = lib.list(ListKind::V1).fileAt(0);
    EXPECT_EQ(row.status.GetStatusText(), "OK");
    EXPECT_EQ(row.v1.title, "Joga");
    EXPECT_EQ(lib.list(ListKind::V1).cellText(0, col::FileName), QString::fromUtf8("Bj\uFFFDrk - J\uFFFDga.mp3"));

    // Write, in place and through a new file: the same name, the same bytes.
    changeTagFile(path, [](TagFile& f) { f.v2().setComment(QString(5000, QLatin1Char('c'))); });
    const BatchResult removed = RemoveTags(lib.ws, TagPart::Id3v1, false);
    EXPECT_EQ(removed.succeeded, 1);
    EXPECT_EQ(lib.list(ListKind::V1).fileAt(0).status.GetStatusText(), "OK");
    EXPECT_EQ(zaroda3viv::ReadID3v1(path).noTag, 1);
    EXPECT_EQ(rawNames(lib.dir.path()).size(), 1);
    struct stat st { };
    EXPECT_EQ(::stat(rawPath.constData(), &st), 0);

    // Clean the name: it becomes UTF-8, the file stays whole.
    lib.list(ListKind::V1).SelectAllItems();
    const BatchResult cleaned = CleanFilenames(lib.ws, ListKind::V1, defaultCaseWords());
    EXPECT_EQ(cleaned.succeeded, 1);
    const QStringList names = rawNames(lib.dir.path());
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names.first().contains(QChar(QChar::ReplacementCharacter))) << names.first().toStdString();
    EXPECT_FALSE(hasRawBytes(lib.list(ListKind::V1).GetItemPath(0)));
    EXPECT_NE(::stat(rawPath.constData(), &st), 0);

    // Delete: a name that is not UTF-8 goes to the trash too.
    const QString raw2 = fromNativePath(nativePath(lib.dir.path()) + "/caf\xe9.mp3");
    {
        const int fd = ::open(nativePath(raw2).constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    lib.loadAndSelect();
    ASSERT_EQ(lib.list(ListKind::V1).rowCount(), 2);
    const DeleteResult deleted = DeleteFiles(lib.ws, ListKind::V1);
    EXPECT_EQ(deleted.trashed, 2);
    EXPECT_TRUE(rawNames(lib.dir.path()).isEmpty());
    // Both are in the trash, the Latin-1 name kept as it was.
    QStringList inTrash = rawNames(home.file(QStringLiteral("data/Trash/files")));
    inTrash.sort();
    ASSERT_EQ(inTrash.size(), 2);
    EXPECT_EQ(nativePath(inTrash[1]), QByteArray("caf\xe9.mp3"));

    qputenv("HOME", oldHome);
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}
