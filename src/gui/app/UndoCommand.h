#pragma once

#include "frontend/FrontEnd.h"

#include <QObject>
#include <QString>
#include <functional>

class QAction;

namespace zr::journal {
class UndoJournal;
struct BatchSummary;
struct UndoResult;
} // namespace zr::journal

namespace zr::gui {

// "&Undo <operation> (N files in FOLDER)\tCtrl+Z" and "&Redo ...\tCtrl+Shift+Z"
// (also Ctrl+Y) of the Edit menu. They step back and forth through the
// batches this window ran (the command line's batches are its own to undo);
// files an undo or redo could not put back are named in a message with the
// reason.
class UndoCommand : public QObject {
    Q_OBJECT
public:
    // `journal` may be null (undo turned off): the items stay disabled.
    UndoCommand(journal::UndoJournal* journal, FrontEnd& frontEnd, QObject* parent = nullptr);

    QAction* action() const { return m_action; }
    QAction* redoAction() const { return m_redoAction; }
    void setJournal(journal::UndoJournal* journal);

    // Reads the journal again and sets the items' texts and states.
    void refresh();
    // Undoes (redoes) the batch the item names. `beforeUndo` may refuse
    // (another command is running); `afterUndo` runs when files may have
    // changed.
    void trigger();
    void triggerRedo();
    std::function<bool()> beforeUndo;
    std::function<void()> afterUndo;

    // The message after an undo that left files alone or failed on some.
    static QString reportText(const journal::UndoResult& result);
    // What the items say of a batch: "Synchronized Tags (43 files in
    // Music/Jazz)", the folder from the home folder where it is in it.
    static QString batchText(const journal::BatchSummary& batch);

private:
    void run(bool redo);

    journal::UndoJournal* m_journal;
    FrontEnd& m_frontEnd;
    QAction* m_action;
    QAction* m_redoAction;
    bool m_canUndo = false, m_canRedo = false;
};

} // namespace zr::gui
