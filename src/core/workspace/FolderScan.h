#pragma once

#include "tags/RowText.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zr {

// What the counting pass of a load found.
struct FolderListing {
    bool opened = false;        // the folder itself could be listed
    std::vector<RowText> files; // MP3 files, full paths, in load order
    // Pipes, sockets and devices named like MP3 files, full paths in listing
    // order: listed with an error status, never opened.
    std::vector<RowText> notRegular;
    QStringList unreadableFolders; // subfolders that could not be listed
    bool cancelled = false;        // keepGoing said stop; `files` is incomplete
};

// Lists the MP3 files of a folder (with `recurse`, of every folder below it
// too) in the order the folder listing returns them, depth first: a
// subfolder's files come at the place where its entry was met. An MP3 file
// is any entry that is not a folder and whose name ends in ".mp3" in any
// case; a folder named "x.mp3" is a folder. Symbolic links are followed;
// each folder is listed once (by device and inode), so link loops end.
// Named pipes, sockets and devices whose names end in ".mp3" go to
// `notRegular` instead: opening them could block or have effects of its own.
// A trailing separator of `folder` is ignored.
//
// `keepGoing`, when given, is asked often while the tree is walked (before
// each folder and every few hundred entries), so that a front end can stay
// responsive on huge trees; when it answers false the walk stops at once.
FolderListing listMp3Files(const QString& folder, bool recurse, const std::function<bool()>& keepGoing = {});

} // namespace zr
