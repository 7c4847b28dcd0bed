/*
 * Writes tag edits into files, either as a batch over a list's rows or for one file. A batch goes
 * from the entry point to a helper chosen by the request's part, which hands runTagBatch a
 * callback; the single writes go through withPreservedTimes. Both routes make their edits in a
 * callback of changeTagFile. The journaled single writes first create a ChangeRecord, stop when it
 * is declined, and open an InPlace step before touching the file.
 */
#include "commands/WriteTags.h"

#include "batch/ChangeRecord.h"
#include "commands/TagCommandSupport.h"
#include "commands/TagFieldWriters.h"
#include "formats/NameTagging.h"
#include "platform/File.h"
#include "platform/FileException.h"
#include "tags/TagFile.h"
#include "workspace/FileLoader.h"

#include <cerrno>
#include <optional>

namespace zr {

namespace {

// The most picture bytes one ID3v2 tag can hold: its size field has 28
// bits; the rest of the tag needs room too.
constexpr std::int64_t kMaxPictureBytes = (std::int64_t(1) << 28) - (std::int64_t(1) << 20);

// The ticked fields of the part's editor (Id3v1 first gives a file without
// an ID3v1 block an empty one).
void writeEditor(TagFile& file, const WriteTagsRequest& request)
{
    if (request.part == TagPart::Id3v1)
        writeEditorFields(file, request.v1);
    else if (request.part == TagPart::Id3v2)
        writeEditorFields(file, request.v2);
}

// Both field parts come here. With no format flag set, just the editor fields are written;
// otherwise one engine, set up before the batch, serves every file.
BatchResult massOrFormatTag(Workspace& workspace, const WriteTagsRequest& request)
{
    const ListKind walked = listOf(request.part);
    const bool formats = request.useFilenameFormat || request.useDirectoryFormat;
    if (!formats) {
        return runTagBatch(
            workspace, walked, TagOperation::MassTagged, request.preserveTimes,
            [&](BatchFile& f) { changeTagFile(f, [&](TagFile& file) { writeEditor(file, request); }); },
            FileWork::FileLocal);
    }
    cfid3lib engine;
    engine.fileFormat = request.fileFormat;
    engine.dirFormat = request.dirFormat;
    const TagVersion version = request.part == TagPart::Id3v1 ? TagVersion::Id3v1 : TagVersion::Id3v2;
    FrontEnd& fe = workspace.frontEnd();
    return runTagBatch(workspace, walked, formatTagOperation(request.useFilenameFormat, request.useDirectoryFormat),
        request.preserveTimes, [&](BatchFile& f) {
            changeTagFile(f, [&](TagFile& file) {
                // Editor fields first, then the file name, then the folders:
                // where two of them set a field, the later one stays.
                writeEditor(file, request);
                if (version == TagVersion::Id3v1) {
                    // The writer refers to this file's own block, so it is built inside the
                    // callback and must not outlive it.
                    V1FieldWriter writer(file.v1());
                    engine.TagFromNames(
                        f.path, request.useFilenameFormat, request.useDirectoryFormat, version, writer, &fe);
                } else {
                    V2FieldWriter writer(file.v2());
                    engine.TagFromNames(
                        f.path, request.useFilenameFormat, request.useDirectoryFormat, version, writer, &fe);
                }
            });
        });
}

BatchResult tagLyrics(Workspace& workspace, const WriteTagsRequest& request)
{
    return runTagBatch(
        workspace, ListKind::V2, TagOperation::TaggedLyrics, request.preserveTimes,
        [&](BatchFile& f) { changeTagFile(f, [&](TagFile& file) { writeLyrics(file, request.lyrics); }); },
        FileWork::FileLocal);
}

// The picture's bytes, or the error that reading them gave.
struct PictureLoad {
    PictureToAttach picture;
    std::optional<FileException> error;
};

// Does not let a FileException out: it is returned in the result, so the caller can raise it again
// for each file.
PictureLoad loadPicture(const PictureEditorValues& values)
{
    PictureLoad load;
    load.picture.mimeType = pictureMimeType(values.format);
    load.picture.type = values.type;
    load.picture.description = values.description;
    // Held bytes win over the path, so a picture read from a tag needs no image file.
    if (!values.data.isEmpty()) {
        load.picture.data = values.data;
        return load;
    }
    try {
        const File file(values.path, File::Mode::Read);
        const std::int64_t size = file.sizeAtOpen();
        // Checked before reading, so an oversized file is not pulled into memory. The limit is
        // 268,435,456 - 1,048,576 = 267,386,880 bytes; a file of exactly that size still passes.
        // The exception lands in the catch below.
        if (size > kMaxPictureBytes)
            throw FileException::fromErrno(values.path, EFBIG);
        load.picture.data = file.readAt(0, std::size_t(size));
    } catch (const FileException& e) {
        load.error = e;
    }
    return load;
}

BatchResult tagPicture(Workspace& workspace, const WriteTagsRequest& request)
{
    // No picture held: the files count as done and nothing is written.
    if (request.picture.size == 0)
        return runTagBatch(
            workspace, ListKind::V2, TagOperation::TaggedPicture, request.preserveTimes, [](BatchFile&) {});
    // Read once for the batch. A picture that cannot be read fails every
    // file with the reason, rather than attaching an empty picture.
    PictureLoad load = loadPicture(request.picture);
    preparePicture(load.picture);
    return runTagBatch(
        workspace, ListKind::V2, TagOperation::TaggedPicture, request.preserveTimes,
        [&](BatchFile& f) {
            // Tested before the empty check: a failed read leaves the data empty too, and the file
            // would otherwise count as done. Throwing copies the error, so it stays for the next
            // file.
            if (load.error)
                throw *load.error;
            if (load.picture.data.isEmpty())
                return;
            changeTagFile(f, [&](TagFile& file) { attachPicture(file, load.picture); });
        },
        FileWork::FileLocal);
}

} // namespace

BatchResult WriteTags(Workspace& workspace, const WriteTagsRequest& request)
{
    switch (request.part) {
    case TagPart::Lyrics:
        return tagLyrics(workspace, request);
    case TagPart::Picture:
        return tagPicture(workspace, request);
    default:
        return massOrFormatTag(workspace, request);
    }
}

void WriteFileFromEditor(
    const QString& path, const WriteTagsRequest& request, std::optional<FileExpectation>* expected, int writtenVersion)
{
    // Lyrics and pictures leave before anything touches the file or its times.
    if (!isFieldPart(request.part))
        return;
    withPreservedTimes(path, request.preserveTimes, [&]() {
        changeTagFile(
            path, [&](TagFile& file) { writeEditor(file, request); }, expected, writtenVersion);
    });
}

bool WriteRowFromEditor(Workspace& workspace, ListKind list, int row, const WriteTagsRequest& request)
{
    FileList& rows = workspace.list(list);
    if (row < 0 || row >= rows.rowCount())
        return false;
    // A reference into the list, used again after the write for the status and the re-read, so the
    // row must stay in place until then.
    LoadedFile& file = rows.fileAt(row);
    // Cleared first so that an old error does not outlast a good write; a declined journal leaves
    // it cleared as well.
    file.status = CErrorStatus();
    // Journaled like every batch: one file.
    const QString path = file.path.fullPath;
    ChangeRecord record(workspace, editedTagsOperation(), { path }, false, { file.mpeg.headerPosition }, true);
    if (record.declined())
        return false;
    // Index 0 is the one path given to the record. Declared after it, the step is destroyed first,
    // while the record still exists.
    ChangeRecord::InPlace step(record, 0, path);
    try {
        WriteFileFromEditor(path, request, &step.expected, workspace.writtenVersion());
        // Both rows of the file share its records: one re-read serves both.
        if (workspace.refreshesRows())
            refreshFileRecords(file);
        return true;
    } catch (const FileException& e) {
        // Must precede the catch-all, which keeps no more than a generic cause.
        file.status = CErrorStatus::fromException(e);
    } catch (...) {
        file.status = CErrorStatus(0, int(FileCause::Generic));
    }
    return false;
}

void WriteLyricsToFile(const QString& path, const QString& lyrics, bool preserveTimes,
    std::optional<FileExpectation>* expected, int writtenVersion)
{
    withPreservedTimes(path, preserveTimes, [&]() {
        changeTagFile(
            path, [&](TagFile& file) { writeLyrics(file, lyrics); }, expected, writtenVersion);
    });
}

// Unlike WriteRowFromEditor, this catches nothing: a failed write unwinds through the step and the
// record to the caller, so false means declined and nothing else.
bool WriteLyricsToFile(Workspace& workspace, const QString& path, const QString& lyrics, bool preserveTimes)
{
    ChangeRecord record(workspace, operationText(TagOperation::TaggedLyrics), { path }, false, {},
        kKeepsOtherFrames[std::size_t(TagOperation::TaggedLyrics)]);
    if (record.declined())
        return false;
    ChangeRecord::InPlace step(record, 0, path);
    // With a path as first argument this picks the overload above, which does not journal.
    WriteLyricsToFile(path, lyrics, preserveTimes, &step.expected, workspace.writtenVersion());
    return true;
}

} // namespace zr
