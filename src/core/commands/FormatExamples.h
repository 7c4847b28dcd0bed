#pragma once

#include "formats/RenameOptions.h"
#include "workspace/Columns.h"

#include <QString>

namespace zr {

struct LoadedFile;

// The live examples of the format editors: what a format being typed would
// do to one loaded file, worked out by the same engines the commands use.
// Each is a short text for a label; nothing touches the disk and no message
// box is shown (a format that does not parse gives the parser's messages).

// The fields a filename format takes from the file's name, or why it takes
// none.
QString FilenameFormatExample(const QString& format, const QString& path);

// The values each level of a directory format takes from the file's
// folders, or why it takes none.
QString DirectoryFormatExample(const QString& format, const QString& path);

// The name (with the filename format) and the folder (with the directory
// format) "Rename Files" would give the file, from the tag of `kind`. An
// empty format text leaves that part out.
QString RenameExample(const QString& fileFormat, const QString& dirFormat, const LoadedFile& file, ListKind kind,
    const RenameOptions& options);

} // namespace zr
