#pragma once

// A small library of generated MP3 files on disk, loaded into a workspace,
// for the tests of the naming commands.

#include "formats/DirFormatParse.h"
#include "formats/FormatParse.h"
#include "platform/FileSystem.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "workspace/Columns.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace zr::test::cmdnames {

// An MP3 file's tags: the same texts in both versions unless v2 is given.
struct Tags {
    QByteArray title, artist, album, year, comment;
    int track = 0;
    int genre = 12;
    bool hasV1 = true;
    QList<FrameLayout> v2; // ID3v2 frames, none: no ID3v2 tag
    int v2Version = 3;
    int v2Padding = 256;
};

inline QByteArray mp3With(const Tags& t)
{
    Mp3Layout spec;
    spec.frames = 4;
    if (!t.v2.isEmpty()) {
        Id3v2Layout tag;
        tag.version = t.v2Version;
        tag.frames = t.v2;
        tag.padding = t.v2Padding;
        spec.leading = id3v2Tag(tag);
    }
    if (t.hasV1) {
        Id3v1Layout v1;
        v1.title = t.title;
        v1.artist = t.artist;
        v1.album = t.album;
        v1.year = t.year;
        v1.comment = t.comment;
        v1.track = t.track;
        v1.genre = t.genre;
        spec.id3v1 = id3v1Block(v1);
    }
    return mp3File(spec);
}

// The same artist, title and album in the ID3v1 block and the ID3v2 tag.
inline Tags tagged(const char* artist, const char* title, const char* album = "")
{
    Tags t;
    t.artist = artist;
    t.title = title;
    t.album = album;
    const std::pair<const char*, const char*> frames[] = { { "TPE1", artist }, { "TIT2", title }, { "TALB", album } };
    for (const auto& [id, text] : frames) {
        if (*text)
            t.v2 << FrameLayout { id, textBody(QString::fromUtf8(text)) };
    }
    return t;
}

struct Library {
    TempDir dir;
    RecordingFrontEnd fe;
    Workspace ws { fe };

    Library() { ws.setLoaderThreads(0); }

    QString add(const QString& relative, const Tags& tags) const { return dir.write(relative, mp3With(tags)); }
    QString path(const QString& relative) const { return dir.file(relative); }

    // Loads the folder with its subfolders and selects every row of `list`.
    void loadAndSelect(ListKind list = ListKind::V1)
    {
        ws.setRecurse(true);
        ws.OpenFolder(dir.path());
        ws.list(list).SelectAllItems();
        fe.statusLines.clear();
        fe.messages.clear();
    }

    FileList& list(ListKind kind) { return ws.list(kind); }
    int row(ListKind kind, const QString& relative) { return list(kind).FindRowByPath(path(relative)); }
    void selectOnly(ListKind kind, const QStringList& relatives)
    {
        list(kind).selection().clear();
        for (const QString& r : relatives)
            list(kind).selection().setSelected(row(kind, r), true);
    }
    // The status text of the file now at `relative`, as the list shows it.
    QString status(const QString& relative, ListKind kind = ListKind::V1)
    {
        const int r = row(kind, relative);
        return r < 0 ? QStringLiteral("<no row>") : list(kind).cellText(r, statusColumn(kind));
    }

    // Every file and folder below the library, relative, sorted; folders end in "/".
    QStringList tree() const
    {
        QStringList out;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            out << QDir(dir.path()).relativeFilePath(p)
                    + (QFileInfo(p).isDir() && !QFileInfo(p).isSymLink() ? QStringLiteral("/") : QString());
        }
        out.sort();
        return out;
    }

    // The file name and full path both lists show for the file at `relative`.
    void expectRowsShow(const QString& relative)
    {
        for (ListKind kind : { ListKind::V1, ListKind::V2 }) {
            const int r = row(kind, relative);
            ASSERT_GE(r, 0) << relative.toStdString();
            EXPECT_EQ(list(kind).cellText(r, col::FilePath), path(relative));
            EXPECT_EQ(list(kind).cellText(r, col::FileName), nameOf(path(relative)));
        }
    }
};

inline CParsedFormat fileFormat(const QString& text)
{
    CFormatParse parse(text);
    EXPECT_EQ(parse.Parse(), 1) << text.toStdString();
    return parse.result();
}

inline CParsedDirFormat dirFormat(const QString& text)
{
    CDirFormatParse parse(text);
    EXPECT_EQ(parse.Parse(), 1) << text.toStdString();
    return parse.result();
}

inline QString errorText(int err)
{
    return QStringLiteral("ERROR: ") + QString::fromLocal8Bit(strerror(err));
}

inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace zr::test::cmdnames
