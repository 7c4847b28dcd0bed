#pragma once

#include "batch/BatchFrame.h"
#include "commands/TagEdits.h"
#include "commands/TagPart.h"
#include "formats/DirFormatParse.h"
#include "formats/ParsedFormat.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace zr {

// The values of the picture page: the picture now shown or loaded.
struct PictureEditorValues {
    QString path;   // the image file holding the picture
    int type = 0;   // ID3v2 picture type, 0 to 20
    QString format; // ".jpg" for a loaded file, the MIME type for one read from a tag
    QString description;
    std::int64_t size = 0; // bytes; 0 when no picture is held
    QByteArray data;       // the picture's bytes when already held (then `path` is not read)
};

// Everything Write Tags takes from the main window.
struct WriteTagsRequest {
    TagPart part = TagPart::Id3v1;
    V1EditorValues v1;
    V2EditorValues v2;
    bool useFilenameFormat = false;
    bool useDirectoryFormat = false;
    CParsedFormat fileFormat;
    CParsedDirFormat dirFormat;
    QString lyrics;
    PictureEditorValues picture;
    bool preserveTimes = false;
};

// Write Tags over the selected rows of the part's list:
// - Id3v1, Id3v2: the ticked fields of the part's editor ("Mass Tagged"); with
//   a format box ticked, then the values of the file name and of the folders
//   ("Tagged using Filename && Directory Format" and so on). For Id3v1 a file
//   without an ID3v1 block gets an empty one first. All of a file's changes
//   are written in one commit.
// - Lyrics: the lyrics ("Tagged Lyrics"; blank lyrics remove them).
// - Picture: the picture ("Tagged Picture"), replacing the pictures of its
//   type. The picture file is read once before the first file; when it
//   cannot be read, every file fails with that error and nothing is written.
//   With size 0 nothing is written and every file counts as done.
BatchResult WriteTags(Workspace& workspace, const WriteTagsRequest& request);

// The single-file write when the selection leaves a changed editor: the
// ticked fields of the part's editor (Id3v1, Id3v2; nothing for the others),
// without the formats. Raises FileException with the file unchanged. The
// caller refreshes the file's rows in both lists. `expected` and
// `writtenVersion`: see TagFile.
void WriteFileFromEditor(const QString& path, const WriteTagsRequest& request,
    std::optional<FileExpectation>* expected = nullptr, int writtenVersion = 0);

// WriteFileFromEditor into the file of `row` of `list`, as the window does
// when the selection leaves a changed editor: the file's status shows the
// outcome ("OK" or the error), and its records are read again for both
// lists. False when the write failed; the file is then unchanged. The write
// is one batch of the workspace's undo journal ("Edited Tags").
bool WriteRowFromEditor(Workspace& workspace, ListKind list, int row, const WriteTagsRequest& request);

// The lyrics write when the selection leaves the lyrics page with changed
// lyrics: trailing white space removed; blank lyrics remove every lyrics
// frame. Raises FileException with the file unchanged. `expected` and
// `writtenVersion`: see TagFile.
void WriteLyricsToFile(const QString& path, const QString& lyrics, bool preserveTimes = false,
    std::optional<FileExpectation>* expected = nullptr, int writtenVersion = 0);
// The same, journaled as one batch in the workspace's undo journal (when it
// keeps one). False when the user chose not to write without undo.
bool WriteLyricsToFile(Workspace& workspace, const QString& path, const QString& lyrics, bool preserveTimes = false);

// The operation the journal names a write from the editor when the
// selection leaves it.
inline QString editedTagsOperation()
{
    return QStringLiteral("Edited Tags");
}

} // namespace zr
