#pragma once

#include "formats/DirFormatParse.h"
#include "formats/ParsedFormat.h"
#include "formats/RenameOptions.h"
#include "tags/Records.h"

#include <QString>
#include <QStringList>

namespace zr {

class FrontEnd;

// What a built name is for. A file name gets ".mp3"; a folder level is
// cleaned like a file name, so a "/" or ":" in a tag makes no extra level and
// no failure.
enum class NameKind { FileName, FolderLevel };

// The longest name built from tags, before ".mp3" and before the appended
// bitrate and mode. Also kept within as many bytes of the file system's
// encoding, so that long non-Latin names still fit a file name.
inline constexpr int kMaxBuiltNameLength = 239;

// Builds a name from one tag record with a filename format or one level of
// a directory format. Empty fields drop their separator with them,
// "<Ignore>" contributes nothing, "<Genre>" is the genre field, and the
// track follows the leading-zero options. A record without a tag, or one
// whose fields used by the format are all empty, gives an empty name (no
// extension either). A literal directory level gives its literal name.
// `fe` hears of tokens the builder does not know (formats made by hand).
QString BuildName(const CParsedFormat& format, const structID3v11& record, const RenameOptions& options, NameKind kind,
    FrontEnd* fe = nullptr);
QString BuildName(const CParsedFormat& format, const structID3v2x& record, const RenameOptions& options, NameKind kind,
    FrontEnd* fe = nullptr);

// Removes the nine forbidden characters and every control character, then
// white space at both ends.
QString CleanFileName(const QString& name);

// The folders a file moves into, as parts of a path: first the root (the
// file's current folder with its trailing "/" for the "<Current Folder>/"
// root; otherwise the root's parts, "" and "music" for "/music/"), then one
// built name per level (empty when the level's fields are empty).
QStringList BuildFolderList(const CParsedDirFormat& format, const QString& filePath, const structID3v11& record,
    const RenameOptions& options, FrontEnd* fe = nullptr);
QStringList BuildFolderList(const CParsedDirFormat& format, const QString& filePath, const structID3v2x& record,
    const RenameOptions& options, FrontEnd* fe = nullptr);

} // namespace zr
