#pragma once

#include "frontend/FrontEnd.h"

#include <QObject>
#include <QString>
#include <functional>

class QAction;

namespace zr::journal {
class UndoJournal;
struct UndoResult;
}

namespace zr::gui {

// "&Undo <operation>\tCtrl+Z" of the Edit menu: names the newest batch of
// the undo journal that is not undone yet, and undoes it. Files it could not
// put back are named in a message with the reason.
class UndoCommand : public QObject {
    Q_OBJECT
public:
    // `journal` may be null (undo turned off): the item stays disabled.
    UndoCommand(journal::UndoJournal* journal, FrontEnd& frontEnd, QObject* parent = nullptr);

    QAction* action() const { return m_action; }
    void setJournal(journal::UndoJournal* journal);

    // Reads the journal again and sets the item's text and state.
    void refresh();
    // Undoes the batch the item names. `beforeUndo` may refuse (another
    // command is running); `afterUndo` runs when files may have changed.
    void trigger();
    std::function<bool()> beforeUndo;
    std::function<void()> afterUndo;

    // The message after an undo that left files alone or failed on some.
    static QString reportText(const journal::UndoResult& result);

private:
    journal::UndoJournal* m_journal;
    FrontEnd& m_frontEnd;
    QAction* m_action;
    int m_number = 0; // the journal's number of the batch the item names
};

} // namespace zr::gui
