/*
 * Renames files and moves them into folders by format, and keeps the rows of both lists in step
 * with the disk. The batch commands work row by row: the file operation comes first, then
 * UpdateRowPath stores the resulting path, and the batch file's path is replaced so that a
 * following step finds the file. Editing a single name takes another route, without the batch
 * frame: it holds the busy flag and writes its own change record. All of them depend on the ready
 * flag and do nothing while it is taken.
 */
#include "commands/RenameCommands.h"

#include "batch/ChangeRecord.h"
#include "commands/NamingTexts.h"
#include "formats/Renaming.h"
#include "formats/Tokens.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"

namespace zr {

namespace {

// Builds the new name of a row's file with the filename format and renames
// the file; both rows follow.
void renameRow(Workspace& ws, BatchFile& f, const RenameRequest& request)
{
    // The name is built from the row's loaded records, not from a fresh read of the file; the list
    // walked decides whether the ID3v1 or the ID3v2 texts fill it.
    const LoadedFile& file = ws.list(f.list).fileAt(f.row);
    const QString bitrate = file.mpeg.text(structszMpgHeader::Bitrate);
    const QString mode = file.mpeg.text(structszMpgHeader::Mode);
    FrontEnd* fe = &ws.frontEnd();
    const QString newPath = f.list == ListKind::V1
        ? RenameByFilenameFormat(f.path, request.fileFormat, file.v1, bitrate, mode, request.options, fe)
        : RenameByFilenameFormat(f.path, request.fileFormat, file.v2, bitrate, mode, request.options, fe);
    UpdateRowPath(ws, f.list, f.row, newPath);
    // A move in the same batch step starts from this path, as the old one no longer exists after
    // the rename.
    f.path = newPath;
}

// Moves a row's file into the folders built with the directory format; both
// rows follow. A failure shows the system's message and fails the file (its
// status says why; it stays where it was).
void moveRowIntoFolders(Workspace& ws, BatchFile& f, const RenameRequest& request)
{
    const LoadedFile& file = ws.list(f.list).fileAt(f.row);
    FrontEnd& fe = ws.frontEnd();
    QString newPath;
    try {
        newPath = f.list == ListKind::V1
            ? MoveIntoFolders(f.path, request.dirFormat, file.v1, request.options, &fe, &f.createdFolders)
            : MoveIntoFolders(f.path, request.dirFormat, file.v2, request.options, &fe, &f.createdFolders);
    } catch (const FileException& e) {
        // The system's message, and the folder or file it concerns.
        fe.showMessage(QString::fromUtf8(e.what()), MessageIcon::Error);
        // Passed on after the message so that the batch still counts the file as failed; the row
        // update below is skipped and the rows keep the old path.
        throw;
    }
    UpdateRowPath(ws, f.list, f.row, newPath);
    f.path = newPath;
}

// A separator would turn the rename into a move, "." and ".." name folders, and a NUL would end
// the path early in a system call.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
        && !name.contains(kDirSeparator) && !name.contains(QChar(0));
}

} // namespace

void UpdateRowPath(Workspace& workspace, ListKind list, int row, const QString& path)
{
    if (path.isEmpty())
        return;
    FileList& walked = workspace.list(list);
    FileList& other = workspace.list(otherList(list));
    // Both lists stay quiet until the function returns, so path and name change in both before
    // either notifies again.
    const NotifyOff quiet1(walked);
    const NotifyOff quiet2(other);
    const QString name = nameOf(path);
    walked.SetItemField(row, col::FilePath, path);
    walked.SetItemField(row, col::FileName, name);
    // Both rows share the path record; the other row is set as well so that
    // nothing depends on that sharing.
    const int otherRow = other.rowOfFile(walked.fileIndex(row));
    // The other list need not hold a row for this file; a negative row means there is nothing to
    // update there.
    if (otherRow >= 0) {
        other.SetItemField(otherRow, col::FilePath, path);
        other.SetItemField(otherRow, col::FileName, name);
    }
}

RenameResult RenameFiles(Workspace& workspace, const RenameRequest& request)
{
    RenameResult result;
    // Tested before the format boxes, so a running command also keeps an edit in place from
    // starting: editInPlace stays false.
    if (!workspace.readyFlag().isSet())
        return result;
    if (!request.useFileFormat && !request.useDirFormat) {
        result.editInPlace = true;
        return result;
    }
    BatchFrame frame(workspace);
    frame.setPreserveTimes(request.preserveTimes);
    const BatchCommand command {
        namingtext::renamedOperation(request.useFileFormat, request.useDirFormat),
        [&](BatchFile& f) {
            // The rename runs before the move, so the file arrives in its new folder under its new
            // name. If the rename throws, the move is not tried.
            if (request.useFileFormat)
                renameRow(workspace, f, request);
            if (request.useDirFormat)
                moveRowIntoFolders(workspace, f, request);
        },
        true,
    };
    // Assigns only the batch part of the result; editInPlace keeps its false.
    static_cast<BatchResult&>(result) = frame.run(listOf(request.part), command);
    return result;
}

BatchResult CreateDirectories(Workspace& workspace, const RenameRequest& request)
{
    if (!workspace.readyFlag().isSet() || !isFieldPart(request.part))
        return {};
    if (!request.useDirFormat) {
        workspace.frontEnd().showMessage(namingtext::checkDirectoryFormatBox(), MessageIcon::None);
        return {};
    }
    BatchFrame frame(workspace);
    frame.setPreserveTimes(request.preserveTimes);
    return frame.run(listOf(request.part),
        {
            namingtext::createdDirectories(),
            [&](BatchFile& f) {
                makeWritable(f.path);
                moveRowIntoFolders(workspace, f, request);
            },
            true,
        });
}

bool RenameRowInPlace(Workspace& workspace, ListKind list, int row, const QString& newName)
{
    FileList& rows = workspace.list(list);
    if (row < 0 || row >= rows.rowCount())
        return false;
    // Held until the function returns, so no other command that respects the flag can start
    // between the checks and the row update.
    const BusyScope busy(workspace.readyFlag());
    if (!busy.acquired())
        return false;
    LoadedFile& file = rows.fileAt(row);
    // A copy, because UpdateRowPath replaces the row's path while the old one is still needed for
    // comparison in the error branch.
    const QString source = file.path.fullPath;
    // Clears an error left by an earlier attempt; the failures below set a new one.
    file.status = CErrorStatus();
    if (!isPlainFileName(newName)) {
        file.status = CErrorStatus::fromException(FileException(FileCause::BadPath, 0, newName));
        return false;
    }
    // Journaled like every batch: one file, its name only.
    ChangeRecord record(workspace, namingtext::renamedFile(), { source }, true);
    // Checked before the disk is touched: a declined record leaves the file as it is.
    if (record.declined())
        return false;
    // Tracks where the file really is, and changes only once the rename has succeeded.
    QString now = source;
    try {
        // Keeps everything up to and including the last separator: "/music/a.mp3" with the new
        // name "b.mp3" gives "/music/b.mp3".
        const QString target = source.left(source.lastIndexOf(kDirSeparator) + 1) + newName;
        makeWritable(source);
        renameNoReplace(source, target);
        now = target;
        record.after(0, now);
        UpdateRowPath(workspace, list, row, target);
        return true;
    } catch (const FileException& e) {
        // If the rename did not happen, the record is completed with the unchanged path. After a
        // successful rename, the outcome was already handed to the record above and is not given
        // twice.
        if (now == source)
            record.after(0, now);
        file.status = CErrorStatus::fromException(e);
        return false;
    }
}

} // namespace zr
