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
    QString reason; // why it was skipped or failed
};

struct UndoResult {
    bool ran = false; // false: `error` says why nothing was done
    QString error;
    QString operation; // the undone (or redone) batch's operation
    QString batch;     // its journal file
    QList<UndoFile> files;
    int restored = 0;
    int skipped = 0;
    int failed = 0;
};

// The operation text of an undo ("Undo of Mass Tagged") and of a redo.
QString undoOperationText(const QString& operation);
QString redoOperationText(const QString& operation);

// Undo steps back through the batches the user ran: an undo is not itself
// a batch to undo, and a redo re-applies what an undo put back.
//
// UndoBatch undoes batch `number` of the list (1: the newest), or with
// `number` 0 the newest batch not undone yet (only of the batch files in
// `only`, when given: a window steps through its own batches). An undo
// that was cut short is finished by the next one: files it put back
// already count as restored.
//
// A file is put back only when it is still exactly what the batch (or the
// redo) left (size, modification time, tag bytes); any other is left alone
// and listed with the reason. Renamed and moved files go back to their old
// names (never over another file) and the folders the batch created are
// removed when empty. The undo is journaled, so that a redo can put the
// files back as the batch left them. A dry run checks every file and
// changes nothing. One undo or redo runs at a time per journal: a second
// one changes nothing and says so.
UndoResult UndoBatch(
    UndoJournal& journal, int number, bool dryRun, FrontEnd& frontEnd, const QStringList* only = nullptr);

// Redoes the most recently undone batch (of those in `only`, when given).
UndoResult RedoBatch(UndoJournal& journal, bool dryRun, FrontEnd& frontEnd, const QStringList* only = nullptr);

// The batch the next undo (redo) would work on, of the list `batches`
// (null: none).
const BatchSummary* nextUndo(const QList<BatchSummary>& batches, const QStringList* only = nullptr);
const BatchSummary* nextRedo(const QList<BatchSummary>& batches, const QStringList* only = nullptr);

} // namespace zr::journal
