#pragma once

#include <QByteArray>
#include <QList>

// MP3 files as broken taggers, half-finished downloads and other programs
// leave them, built in memory.
namespace zr::test {

struct HostileFile {
    const char* name;
    QByteArray bytes;
    // The title the ID3v2 row must show ("" when none can be read).
    QByteArray title;
    // Whether the load must report a problem in the status.
    bool damaged;
};

// The audio every hostile file carries (when it has any), to check that no
// change ever loses it.
QByteArray hostileAudio();

QList<HostileFile> hostileFiles();

// A 2.3 tag with a title, an artist, a comment and padding.
QByteArray plainTag(const QString& title = QStringLiteral("Title"), int padding = 200);

} // namespace zr::test
