#pragma once

#include "commands/RenameCommands.h"
#include "formats/CaseWords.h"
#include "tags/ErrorStatus.h"

#include <QList>
#include <QString>

namespace zr {

// What a naming command would do to one selected row, worked out without
// touching the disk or the rows (dry runs).
struct PlannedMove {
    int row = -1; // in the walked list
    QString oldPath;
    QString newPath;      // where the file would be afterwards (oldPath when it would stay or fail)
    QString targetFolder; // the folder the file would move into (directory format steps only)
    CErrorStatus failure; // why it would fail; OK when it would succeed

    bool changes() const { return failure.isOk() && newPath != oldPath; }
};

// The plans follow the commands' rules row by row, in the commands' order,
// and keep track of what the earlier rows would have done: a file would
// fail where another file is (or would by then be), and a name freed by an
// earlier row would be free. Folders that would be created are not checked
// for permissions; a file in the way of one is reported ("Not a directory").
// Like the commands they plan nothing with no format box ticked, nor for
// Create Directory without the directory box or for the lyrics or pictures.
QList<PlannedMove> PlanRenameFiles(const Workspace& workspace, const RenameRequest& request);
QList<PlannedMove> PlanCreateDirectories(const Workspace& workspace, const RenameRequest& request);
QList<PlannedMove> PlanCleanFilenames(const Workspace& workspace, ListKind list, const CaseWords& words);

} // namespace zr
