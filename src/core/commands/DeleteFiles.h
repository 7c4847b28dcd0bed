#pragma once

#include "tags/ErrorStatus.h"
#include "workspace/Workspace.h"

#include <QList>
#include <QString>

namespace zr {

// A file that "Delete File" could not move to the trash.
struct DeleteFailure {
    QString path;
    CErrorStatus status;
};

// How "Delete File" ended.
struct DeleteResult {
    enum class Outcome {
        Busy,            // another command was running; nothing changed
        NothingSelected, // "No items were selected!\n" was shown
        Declined,        // the user said no; no file was touched
        Done,            // every selected file was offered to the trash
    };
    Outcome outcome = Outcome::Busy;
    int selected = 0;
    int trashed = 0;
    QList<DeleteFailure> failures;
    // The folder was loaded again (after a refusal or a failure), so the
    // rows, selection and statuses are those of a fresh load.
    bool reloaded = false;
};

// "Delete File": asks "Move N file(s) to the trash?" through the front end,
// then moves each selected file of the `active` list to the trash. When all
// went there, their rows leave both lists ("Status: %d Files", nothing
// selected, no current item). A refusal or any failure loads the current
// folder again, so that the lists show what is on disk; without a current
// folder (files loaded one by one) nothing is reloaded: the rows of the
// trashed files are removed and failed rows keep their error status.
DeleteResult DeleteFiles(Workspace& workspace, ListKind active);

} // namespace zr
