#pragma once

#include <QString>
#include <functional>

// Notes of what the file layer created on the way, for whoever watches the
// running operation on this thread (the undo journal: the folders a move
// made, to remove them again when the move is undone).
namespace zr::changenotes {

using FolderSink = std::function<void(const QString& folder)>;

// Installs a sink for the calling thread (nullptr: none) and returns the
// previous one.
FolderSink* setFolderSink(FolderSink* sink);

// A folder was created.
void folderCreated(const QString& folder);

} // namespace zr::changenotes
