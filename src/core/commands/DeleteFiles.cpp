/*
 * Moves the selected files to the trash after a confirmation and then brings the lists back in
 * line with the disk. The busy scope covers the prompt, the moves and the removal of rows; the
 * reload waits until that scope has ended. Row numbers are collected first and stay valid through
 * the loop, because rows are removed only after it, in one call.
 */
#include "commands/DeleteFiles.h"

#include "batch/ChangeRecord.h"
#include "commands/NamingTexts.h"
#include "frontend/Progress.h"
#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>

namespace zr {

namespace {

// Moves one file to the freedesktop trash (`trashed`: where it is now).
CErrorStatus moveToTrash(const QString& path, QString& trashed)
{
    // Preset so that a failed move still reports where the file is: at its old path.
    trashed = path;
    try {
        // The qualifier is needed: the two-argument function here hides the one in zr.
        trashed = zr::moveToTrash(path);
        return {};
    } catch (const FileException& e) {
        return CErrorStatus::fromException(e);
    }
}

} // namespace

DeleteResult DeleteFiles(Workspace& workspace, ListKind active)
{
    DeleteResult result;
    FrontEnd& fe = workspace.frontEnd();
    bool reload = false;
    {
        const BusyScope busy(workspace.readyFlag());
        if (!busy.acquired())
            return result;
        FileList& list = workspace.list(active);
        QList<int> rows;
        for (int row = list.selection().next(-1); row >= 0; row = list.selection().next(row))
            rows << row;
        result.selected = int(rows.size());
        if (rows.isEmpty()) {
            result.outcome = DeleteResult::Outcome::NothingSelected;
            fe.showMessage(noItemsSelectedText(), MessageIcon::None);
            return result;
        }
        // Only a single selection is asked about by name; an empty name gives the counted
        // question.
        const QString name = rows.size() == 1 ? list.fileAt(rows.first()).path.fileName.toQString() : QString();
        if (!fe.prompt(namingtext::confirmTrash(result.selected, name), PromptButtons::YesNo)) {
            result.outcome = DeleteResult::Outcome::Declined;
            reload = true;
        } else {
            result.outcome = DeleteResult::Outcome::Done;
            // The home trash lives in the data folder, which Qt does not
            // create; a first start on a fresh account may not have it.
            QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
            const NotifyOff quiet1(workspace.list(ListKind::V1));
            const NotifyOff quiet2(workspace.list(ListKind::V2));
            QStringList paths;
            for (int row : rows)
                paths << list.fileAt(row).path.fullPath;
            // The record gets the paths in the order of rows, so index i in the loop below means
            // the same file in both. It can be declined too, and clearing rows then skips every
            // move.
            ChangeRecord record(workspace, namingtext::trashOperation(), paths, true);
            QList<int> trashed;
            if (record.declined()) {
                result.outcome = DeleteResult::Outcome::Declined;
                rows.clear();
            }
            for (int i = 0; i < rows.size(); ++i) {
                const int row = rows[i];
                LoadedFile& file = list.fileAt(row);
                const QString path = file.path.fullPath;
                QString inTrash;
                const CErrorStatus status = moveToTrash(path, inTrash);
                record.after(i, inTrash);
                if (status.isOk()) {
                    trashed << row;
                } else {
                    file.status = status;
                    result.failures.append({ path, status });
                }
            }
            result.trashed = int(trashed.size());
            // With three files and one failure, trashed is 2 and reload is true: an open folder is
            // loaded again, otherwise just the two trashed rows are removed.
            reload = !result.failures.isEmpty() || record.declined();
            // Without a folder to reload, the rows of trashed files still go.
            if (!reload || workspace.currentFolder().isEmpty())
                workspace.removeDeletedRows(active, trashed);
        }
    }
    // The load takes the ready flag itself.
    if (reload && !workspace.currentFolder().isEmpty()) {
        workspace.LoadFolder();
        result.reloaded = true;
    }
    return result;
}

} // namespace zr
