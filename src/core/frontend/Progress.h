#pragma once

#include "frontend/FrontEnd.h"

#include <QString>

namespace zr {

// The status line texts.
namespace status {
QString start();          // "Status:"
QString findingFiles();   // "Status: Finding Files..."
QString files(int count); // "Status: 12 Files"
// "Status: Reading 3 of 12 Files"; "&&" in the operation shows as "&". The
// texts are plain: a front end whose control reads "&" as a mnemonic
// escapes it itself.
QString step(const QString& operation, int done, int total);
// A batch that did not run because its undo journal could not be written.
QString notRun(const QString& operation);
// The undo journal stopped in the middle of a batch (its disk full, ...).
QString journalStopped(const QString& operation, int done, int total);
// A batch in which no file was done: "Status: Mass Tagged 0 of 43 Files"
// and where to look, `where` (" (see the Status column)").
QString noneDone(const QString& operation, int total, const QString& where);
} // namespace status

// The message shown when a command needs selected rows and finds none.
QString noItemsSelectedText();

// The progress of a load or a batch command: the bar, the percentage label
// beside it and the status line, shown through the front end.
class Progress {
public:
    explicit Progress(FrontEnd& frontEnd)
        : m_frontEnd(frontEnd)
    {
    }

    // Bar at 0 of `total`, status line "Status:", label "0%".
    void StartProgress(int total, const QString& operation);
    // One more file done: bar, "Status: %s %d of %d Files" and the label
    // (done * 100 / total, "%u%"); when all are done the bar goes back to 0
    // and the label empties.
    void StepProgress();
    // After the last file of a batch in which some files failed (so that
    // StepProgress never reached the total): the bar goes back to 0 and
    // the label empties. When no file was done, the status line says
    // status::noneDone with `where` instead of the bare "Status:".
    void EndProgress(const QString& where);

    int total() const { return m_total; }
    int done() const { return m_done; }
    const QString& operation() const { return m_operation; }

private:
    FrontEnd& m_frontEnd;
    int m_total = 0;
    int m_done = 0;
    QString m_operation;
};

} // namespace zr
