#pragma once

#include "batch/BatchFrame.h"
#include "commands/TagPart.h"
#include "formats/DirFormatParse.h"
#include "formats/ParsedFormat.h"
#include "formats/RenameOptions.h"

#include <QString>

namespace zr {

// What "Rename Files" and "Create Directory" work with: the active part (it
// picks the walked list and the records names are built from), the two format boxes with the formats in
// use, the rename options and "Preserve the Last Modified Time stamp".
struct RenameRequest {
    TagPart part = TagPart::Id3v1;
    bool useFileFormat = false; // "Use Filename Format"
    bool useDirFormat = false;  // "Use Directory Format"
    CParsedFormat fileFormat;
    CParsedDirFormat dirFormat;
    RenameOptions options;
    bool preserveTimes = false;
};

// How "Rename Files" ended. With neither format box ticked no batch runs
// (ran is false) and editInPlace is set: the list starts editing the file
// name of its current item, and RenameRowInPlace finishes the edit.
struct RenameResult : BatchResult {
    bool editInPlace = false;
};

// "Rename Files": each selected row of the part's list gets the name
// built with the filename format (when its box is ticked), then moves into
// the folders built with the directory format (when that box is ticked).
// Both lists show the new path. A failed rename or move leaves the file
// where it was and records the error in its status; a failed move also shows
// the system's message. Nothing is done while another command runs.
RenameResult RenameFiles(Workspace& workspace, const RenameRequest& request);

// "Create Directory": the directory-format step of Rename Files alone, on
// the ID3v1.1 or ID3v2.x part only (lyrics, pictures: nothing). Without the
// directory box ticked it shows "Please specify and check the directory
// format box" and does nothing else.
BatchResult CreateDirectories(Workspace& workspace, const RenameRequest& request);

// Stores a file's new full path and name in the row of `list` and in the
// same file's row of the other list. An empty path changes nothing.
void UpdateRowPath(Workspace& workspace, ListKind list, int row, const QString& path);

// The end of editing a file name in place: renames the row's file within its
// folder to `newName`, never over an existing file (a change of letter case
// alone works). On success both rows show the new path and it returns true.
// On failure the file keeps its name, the row's status holds the error, and
// it returns false (the edit is rejected). A name holding "/" or NUL, empty,
// "." or ".." is refused as a bad path: the edit renames, it never moves.
// A row outside the list, or a running command, rejects the edit.
bool RenameRowInPlace(Workspace& workspace, ListKind list, int row, const QString& newName);

} // namespace zr
