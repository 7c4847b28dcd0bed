/*
 * Keeps the Edit menu's undo and redo items in step with the journal and carries out the step the
 * user picks. The texts and enabled states are rebuilt by refresh() from the journal's batch list,
 * narrowed to the batches the journal object itself began; this happens at construction, on a
 * change of journal and around each run. Both actions lead into run(), which asks beforeUndo, lets
 * the journal functions restore the files, calls afterUndo and then reports trouble through the
 * front end.
 */
#include "UndoCommand.h"

#include "journal/Undo.h"
#include "journal/UndoJournal.h"

#include <QAction>
#include <QDir>
#include <QKeySequence>

namespace zr::gui {

namespace {
constexpr const char* kUndoText = "&Undo";
constexpr const char* kRedoText = "&Redo";
constexpr int kListedFiles = 20;

// An operation text as a menu reads it: one "&" is "&&" there (the
// operation texts keep "&&" for one "&").
QString forMenu(QString text)
{
    // Collapsing first keeps an existing pair from turning into four: "A && B" goes to "A & B" and
    // back to "A && B", while "R&B" becomes "R&&B".
    return text.replace(QStringLiteral("&&"), QStringLiteral("&")).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
} // namespace

UndoCommand::UndoCommand(journal::UndoJournal* journal, FrontEnd& frontEnd, QObject* parent)
    : QObject(parent)
    , m_journal(journal)
    , m_frontEnd(frontEnd)
    , m_action(new QAction(QString::fromLatin1(kUndoText), this))
    , m_redoAction(new QAction(QString::fromLatin1(kRedoText), this))
{
    m_action->setObjectName(QStringLiteral("undoAction"));
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_action->setShortcutContext(Qt::WindowShortcut);
    connect(m_action, &QAction::triggered, this, &UndoCommand::trigger);
    m_redoAction->setObjectName(QStringLiteral("redoAction"));
    m_redoAction->setShortcuts({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) });
    m_redoAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_redoAction, &QAction::triggered, this, &UndoCommand::triggerRedo);
    refresh();
}

void UndoCommand::setJournal(journal::UndoJournal* journal)
{
    m_journal = journal;
    refresh();
}

QString UndoCommand::batchText(const journal::BatchSummary& batch)
{
    QString folder = batch.folder;
    const QString home = QDir::homePath();
    // The slash in the test keeps a sibling whole: with home /home/ann, /home/annex stays as it is
    // and /home/ann/Music/Jazz becomes Music/Jazz.
    if (folder.startsWith(home + QLatin1Char('/')))
        folder = folder.sliced(home.size() + 1);
    const QString files = batch.files == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(batch.files);
    // One arg() call fills the three places in a single pass, so a "%1" inside a folder name is
    // not taken for a placeholder.
    return QStringLiteral("%1 (%2 in %3)").arg(forMenu(batch.operation), files, forMenu(folder));
}

void UndoCommand::refresh()
{
    m_canUndo = m_canRedo = false;
    QString undo = QString::fromLatin1(kUndoText), redo = QString::fromLatin1(kRedoText);
    if (m_journal) {
        const QList<journal::BatchSummary> batches = m_journal->list();
        const QStringList& own = m_journal->begunBatches();
        if (const journal::BatchSummary* s = journal::nextUndo(batches, &own)) {
            m_canUndo = true;
            undo += QLatin1Char(' ') + batchText(*s);
        }
        if (const journal::BatchSummary* s = journal::nextRedo(batches, &own)) {
            m_canRedo = true;
            redo += QLatin1Char(' ') + batchText(*s);
        }
    }
    // A menu shows what follows the tab in its shortcut column; the text is display only, the key
    // itself is bound in the constructor.
    m_action->setText(undo + QStringLiteral("\tCtrl+Z"));
    m_action->setEnabled(m_canUndo);
    m_redoAction->setText(redo + QStringLiteral("\tCtrl+Shift+Z"));
    m_redoAction->setEnabled(m_canRedo);
}

QString UndoCommand::reportText(const journal::UndoResult& result)
{
    QString text = QStringLiteral("%1 file(s) restored.").arg(result.restored);
    int listed = 0;
    for (const journal::UndoFile& f : result.files) {
        if (f.outcome != journal::UndoFile::Outcome::Skipped && f.outcome != journal::UndoFile::Outcome::Failed)
            continue;
        if (listed == 0)
            text += QStringLiteral("\nThese files were not restored:");
        // With 25 such files, 20 are listed and the 21st ends the loop with "... and 5 more",
        // counted from the totals in the result.
        if (++listed > kListedFiles) {
            text += QStringLiteral("\n... and %1 more").arg(result.skipped + result.failed - kListedFiles);
            break;
        }
        text += QStringLiteral("\n%1: %2").arg(f.path, f.reason);
    }
    return text;
}

void UndoCommand::trigger()
{
    run(false);
}

void UndoCommand::triggerRedo()
{
    run(true);
}

void UndoCommand::run(bool redo)
{
    // The journal may have changed since the texts were set, so the flags tested next must be
    // fresh.
    refresh();
    if (!m_journal || !(redo ? m_canRedo : m_canUndo))
        return;
    if (beforeUndo && !beforeUndo())
        return;
    // A copy, so the list handed over stays the same whatever the journal does during the run.
    const QStringList own = m_journal->begunBatches();
    const journal::UndoResult result = redo ? journal::RedoBatch(*m_journal, false, m_frontEnd, &own)
                                            : journal::UndoBatch(*m_journal, 0, false, m_frontEnd, &own);
    // Runs even when the result says nothing ran, and before a message can hold things up.
    if (afterUndo)
        afterUndo();
    if (!result.ran)
        m_frontEnd.showMessage(result.error, MessageIcon::Error);
    else if (result.skipped + result.failed > 0)
        m_frontEnd.showMessage(reportText(result), MessageIcon::Warning);
    refresh();
}

} // namespace zr::gui
