#pragma once

#include "frontend/FrontEnd.h"
#include "journal/UndoJournal.h"

#include <QList>
#include <QString>

namespace zr::journal {

// What an undo did (or, in a dry run, would do) to one file of the batch.
struct UndoFile {
    enum class Outcome { Restored, WouldRestore, Skipped, Failed };
    QString path;         // where the file is now
    QString restoredPath; // where it goes back to
    Outcome outcome = Outcome::Skipped;
    QString reason;       // why it was skipped or failed
};

struct UndoResult {
    bool ran = false;     // false: `error` says why nothing was done
    QString error;
    QString operation;    // the undone batch's operation
    QList<UndoFile> files;
    int restored = 0;
    int skipped = 0;
    int failed = 0;
};

// The operation text of an undo ("Undo of Mass Tagged").
QString undoOperationText(const QString& operation);

// Undoes batch `number` of the journal (1: the newest). A file is put back
// only when it is still exactly what the batch left (size, modification
// time, tag bytes); any other is left alone and listed with the reason. A
// file the batch was working on when the program ended is put back when its
// audio is found where it was. Renamed and moved files go back to their old
// names (never over another file) and the folders the batch created are
// removed when empty. The undo is journaled like any batch, so it can be
// undone in turn. A dry run checks every file and changes nothing.
UndoResult UndoBatch(UndoJournal& journal, int number, bool dryRun, FrontEnd& frontEnd);

} // namespace zr::journal
