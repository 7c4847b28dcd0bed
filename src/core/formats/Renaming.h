#pragma once

#include "formats/DirFormatParse.h"
#include "formats/ParsedFormat.h"
#include "formats/RenameOptions.h"
#include "tags/Records.h"

#include <QString>
#include <QStringList>

namespace zr {

class FrontEnd;

// The path a file gets from "Rename Files" with a filename format: the
// file's folder, the name built from the record, " - " and the bitrate text
// and " - " and the mode text when the options ask for them, cleaned of
// characters no name may hold. Empty when the record gives no name.
QString RenamedPath(const QString& path, const CParsedFormat& format, const structID3v11& record,
    const QString& bitrateText, const QString& modeText, const RenameOptions& options, FrontEnd* fe = nullptr);
QString RenamedPath(const QString& path, const CParsedFormat& format, const structID3v2x& record,
    const QString& bitrateText, const QString& modeText, const RenameOptions& options, FrontEnd* fe = nullptr);

// Renames a file to a new path in the same folder, never over an existing
// file (a change of letter case alone works on any file system). Returns
// the new path. Raises FileException; an empty new path is a bad path.
QString renameFileTo(const QString& path, const QString& newPath);

// RenamedPath, then renameFileTo.
QString RenameByFilenameFormat(const QString& path, const CParsedFormat& format, const structID3v11& record,
    const QString& bitrateText, const QString& modeText, const RenameOptions& options, FrontEnd* fe = nullptr);
QString RenameByFilenameFormat(const QString& path, const CParsedFormat& format, const structID3v2x& record,
    const QString& bitrateText, const QString& modeText, const RenameOptions& options, FrontEnd* fe = nullptr);

// The folders a move into a folder list (BuildFolderList) goes through, top
// first: the last one is the folder the file ends up in. Empty names and "."
// or ".." add no level. An empty list gives no folder (the file stays).
QStringList FolderChain(const QStringList& folderList);

// Moves a file into the folders of a folder list (BuildFolderList): missing
// folders are created, empty names and "." or ".." add no level, and the
// file keeps its name. An existing file is never replaced. When the file
// moved up into an ancestor of its old folder, the old folder and its
// parents below the new one are removed if the move left them empty; a move
// sideways or down keeps them. Returns the new path. Raises FileException
// (the file then stays where it was; folders created before stay).
// `created` (optional) gets the folders made, outermost first.
QString MoveIntoFolders(const QString& path, const QStringList& folderList, QStringList* created = nullptr);

// BuildFolderList for the record, then the move.
QString MoveIntoFolders(const QString& path, const CParsedDirFormat& format, const structID3v11& record,
    const RenameOptions& options, FrontEnd* fe = nullptr, QStringList* created = nullptr);
QString MoveIntoFolders(const QString& path, const CParsedDirFormat& format, const structID3v2x& record,
    const RenameOptions& options, FrontEnd* fe = nullptr, QStringList* created = nullptr);

} // namespace zr
