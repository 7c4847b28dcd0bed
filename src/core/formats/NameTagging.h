#pragma once

#include "formats/DirFormatParse.h"
#include "formats/ParsedFormat.h"
#include "formats/TagFieldWriter.h"

#include <QString>
#include <QStringList>

namespace zr {

class FrontEnd;

// Tagging from file and folder names: decides which fields a file's name and
// folders give and hands them to a TagFieldWriter. One object serves one
// batch; it holds the formats in use and no per-file state.
//
// Rules:
// - The file name is the text after the last "/" without its last four
//   characters (the extension is taken to be ".mp3").
// - Values from the file name are written first, then those of the folders
//   (top level first), so where two sources set a field the later one stays.
// - A name or folder that does not fit its format gives nothing.
// - ID3v1.1: an empty value clears the field of codes 1 to 5; the track is
//   the number at the start of the value and is set only for 1 to 255; the
//   genre is set only when the value is exactly a name of the genre list.
// - ID3v2.x: an empty value changes nothing; the track is the text as it
//   stands; the genre is the text.
// - A directory format with the "<Current Folder>/" root is anchored at the
//   file: its last level reads the file's own folder, the level before the
//   parent, and so on up.
class cfid3lib {
public:
    CParsedDirFormat dirFormat;
    CParsedFormat fileFormat;

    // The values the file name yields with fileFormat (empty: no fit).
    QStringList MatchFilename(const QString& fileName) const;

    void TagFromFilename(const QString& path, TagVersion version, TagFieldWriter& writer, FrontEnd* fe = nullptr) const;
    void TagFromFolders(const QString& path, TagVersion version, TagFieldWriter& writer, FrontEnd* fe = nullptr) const;

    // The whole per-file sequence, after the editor's fields were written.
    void TagFromNames(const QString& path, bool useFilenameFormat, bool useDirectoryFormat, TagVersion version,
        TagFieldWriter& writer, FrontEnd* fe = nullptr) const;
};

// The name of a file as its format sees it.
QString FileNameForMatching(const QString& path);

// Writes the values of one match, paired with the format's tokens from the
// start, into one tag. `fe` hears of tokens the engine does not know
// (formats made by hand).
void WriteValues(const CParsedFormat& format, const QStringList& values, TagVersion version, TagFieldWriter& writer,
    FrontEnd* fe = nullptr);

} // namespace zr
