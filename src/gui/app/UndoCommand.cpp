#include "UndoCommand.h"

#include "journal/Undo.h"
#include "journal/UndoJournal.h"

#include <QAction>
#include <QKeySequence>

namespace zr::gui {

namespace {
constexpr const char* kUndoText = "&Undo";
constexpr int kListedFiles = 20;
}

UndoCommand::UndoCommand(journal::UndoJournal* journal, FrontEnd& frontEnd, QObject* parent)
    : QObject(parent)
    , m_journal(journal)
    , m_frontEnd(frontEnd)
    , m_action(new QAction(QString::fromLatin1(kUndoText), this))
{
    m_action->setObjectName(QStringLiteral("undoAction"));
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_action->setShortcutContext(Qt::WindowShortcut);
    connect(m_action, &QAction::triggered, this, &UndoCommand::trigger);
    refresh();
}

void UndoCommand::setJournal(journal::UndoJournal* journal)
{
    m_journal = journal;
    refresh();
}

void UndoCommand::refresh()
{
    m_number = 0;
    QString text = QString::fromLatin1(kUndoText);
    if (m_journal) {
        for (const journal::BatchSummary& s : m_journal->list()) {
            if (s.problem.isEmpty() && !s.undone && s.files > 0) {
                m_number = s.number;
                // The operation texts keep "&&" for one "&", as menus read them.
                text += QLatin1Char(' ') + QString(s.operation).replace(QStringLiteral("&&"), QStringLiteral("&")).replace(QLatin1Char('&'), QStringLiteral("&&"));
                break;
            }
        }
    }
    m_action->setText(text + QStringLiteral("\tCtrl+Z"));
    m_action->setEnabled(m_number > 0);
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
    refresh();
    if (!m_journal || m_number <= 0)
        return;
    if (beforeUndo && !beforeUndo())
        return;
    const journal::UndoResult result = journal::UndoBatch(*m_journal, m_number, false, m_frontEnd);
    if (afterUndo)
        afterUndo();
    if (!result.ran)
        m_frontEnd.showMessage(result.error, MessageIcon::Error);
    else if (result.skipped + result.failed > 0)
        m_frontEnd.showMessage(reportText(result), MessageIcon::Warning);
    refresh();
}

} // namespace zr::gui
