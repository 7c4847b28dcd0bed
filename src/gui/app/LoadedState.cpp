/*
 * Turns a folder path into the title and the empty-list hint, and sets both, with the enabled
 * state of pages and buttons, on widgets it holds by bare pointer.
 */
#include "LoadedState.h"

#include "FileListView.h"
#include "ListPanel.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>

namespace zr::gui {

QString windowTitleFor(const QString& folder)
{
    // QDir takes an empty path as the current directory, so the folder itself is tested too; a
    // root such as "/" has no name.
    const QString name = QDir(folder).dirName();
    return folder.isEmpty() || name.isEmpty() ? QStringLiteral("Orvane ZurErudiz")
                                              : name + QStringLiteral(" \u2014 Orvane ZurErudiz");
}

QString emptyListHint(const QString& folder)
{
    return folder.isEmpty() ? QStringLiteral("Open a folder with Ctrl+O or drop one here")
                            : QStringLiteral("No MP3 files in %1").arg(QDir::toNativeSeparators(folder));
}

LoadedState::LoadedState(Parts parts)
    : m_parts(std::move(parts))
{
}

void LoadedState::show(const QString& folder, bool hasFiles) const
{
    m_parts.window->setWindowTitle(windowTitleFor(folder));
    const QString hint = emptyListHint(folder);
    for (ListPanel* panel : m_parts.panels)
        panel->view()->setEmptyHint(hint);
    // Disables the pages, not the tab widget, so the tabs can still be switched.
    for (int i = 0; i < m_parts.tabs->count(); ++i)
        m_parts.tabs->widget(i)->setEnabled(hasFiles);
    for (QPushButton* button : m_parts.fileButtons)
        button->setEnabled(hasFiles);
}

} // namespace zr::gui
