#pragma once

#include "formats/DirFormatParse.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zr {

// The folders of a file below an absolute root, top down: for the root
// "/music/" and "/music/Band/Album/CD1/song.mp3" these are Band, Album and
// CD1. Empty when the path does not lie below the root (compared exactly,
// letter case included) or lies directly in it. Trailing white space of a
// folder name is dropped.
QStringList SplitFolders(const QString& path, const QString& root);

// One folder level of a directory format paired with a folder of a file.
struct LevelPair {
    int level = 0;  // index into levelList
    QString folder; // the folder name
};

// Pairs the levels of a directory format with the folders of a file, top
// level first. With an absolute root the first level goes with the first
// folder below the root, and so on down. With the "<Current Folder>/" root
// the pairing is anchored at the file: the last level goes with the file's
// own folder, the level before with its parent, and so on up. Levels or
// folders left over take part in nothing.
QList<LevelPair> PairLevels(const CParsedDirFormat& format, const QString& path);

} // namespace zr
