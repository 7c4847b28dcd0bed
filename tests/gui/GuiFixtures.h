#pragma once

#include <QString>
#include <QStringList>

// Folders of generated MP3 files for the window's tests and screenshots.
namespace zr::test {

struct DemoSong {
    const char* file;
    const char* title;
    const char* artist;
    const char* album;
    const char* year;
    int track;
    int genre;      // ID3v1 genre index
    bool v1;        // has an ID3v1.1 block
    bool v2;        // has an ID3v2.3 tag
    bool lyrics;
    bool picture;
    int bitrate;    // kbps
};

// The songs of the demo folder, in the order they are written.
const QList<DemoSong>& demoSongs();

// Writes the demo songs into `folder` (created when missing) with `frames`
// MPEG frames each, plus "broken.mp3" (50 bytes) when `withBroken`.
// Returns the paths written.
QStringList writeDemoFolder(const QString& folder, int frames = 40, bool withBroken = true);

} // namespace zr::test
