#pragma once

#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "workspace/Workspace.h"

#include <QString>
#include <ostream>
#include <vector>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace zr::test {

// A small valid MP3 file: a few MPEG 1 Layer III frames and, when given, an
// ID3v1.1 block at the end.
inline QByteArray mp3Bytes(const Id3v1Layout* tag = nullptr, int frames = 4)
{
    QByteArray bytes = mpegStream(MpegFrameLayout {}, frames);
    if (tag)
        bytes += id3v1Block(*tag);
    return bytes;
}

// Records of one file as a load would make them, for tests that need no
// file on disk.
struct RecordInfo {
    QString path;
    QString title, artist, album, year, comment, track = QStringLiteral("0"), genre = QStringLiteral("Other");
    int v1NoTag = 0;
    int v2NoTag = 0;
    int noLyrics = 1;
    int noPicture = 1;
    std::int64_t fileSize = 1000;
    std::int64_t headerPosition = 0;
    std::int64_t lengthSeconds = 60;
    std::int32_t sampleRate = 44100;
};

inline LoadedFile makeRecords(const RecordInfo& s)
{
    LoadedFile f;
    f.path.fullPath = s.path;
    f.path.fileName = s.path.mid(s.path.lastIndexOf(QLatin1Char('/')) + 1);
    for (auto* rec : { &f.v1.title, &f.v2.title })
        *rec = s.title;
    f.v1.artist = f.v2.artist = s.artist;
    f.v1.album = f.v2.album = s.album;
    f.v1.year = f.v2.year = s.year;
    f.v1.comment = f.v2.comment = s.comment;
    f.v1.track = f.v2.track = s.track;
    f.v1.genre = f.v2.genre = s.genre;
    f.v1.noTag = s.v1NoTag;
    f.v2.noTag = s.v2NoTag;
    f.v2.noLyrics = s.noLyrics;
    f.v2.noPicture = s.noPicture;
    f.mpeg.fileSize = s.fileSize;
    f.mpeg.headerPosition = s.headerPosition;
    f.mpeg.lengthSeconds = s.lengthSeconds;
    f.mpeg.sampleRate = s.sampleRate;
    f.mpeg.versionBits = 3;
    f.mpeg.layerBits = 1;
    f.mpeg.bitrate = 128;
    return f;
}

inline void adopt(Workspace& ws, const std::vector<RecordInfo>& specs)
{
    std::vector<LoadedFile> files;
    for (const RecordInfo& s : specs)
        files.push_back(makeRecords(s));
    ws.adoptFiles(std::move(files));
}

// The texts of one column of a list, row by row.
inline QStringList columnTexts(const FileList& list, int column)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.cellText(r, column);
    return out;
}

} // namespace zr::test
