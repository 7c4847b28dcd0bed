#pragma once

#include <QString>

namespace zr {

// Moves a file to the freedesktop trash: the home trash
// ($XDG_DATA_HOME/Trash, default ~/.local/share/Trash) when the file lies on
// the same file system, else the trash at the top of the file's own file
// system ($topdir/.Trash/$uid when an administrator made .Trash, else
// $topdir/.Trash-$uid). The entry follows the freedesktop Trash rules:
// info/NAME.trashinfo with the original path percent-encoded byte by byte
// (so a name that is not UTF-8 is kept), then the file is renamed to
// files/NAME (a name already there gets ".2", ".3", ...). Returns where the
// file is now. Raises FileException; on failure the file stays where it was
// and no entry is left behind.
QString moveToTrash(const QString& path);

} // namespace zr
