/*
 * Fills both lists from disk, with run() as the one routine around each load. openFolder, refresh
 * and openPaths differ mainly in the workspace call they hand to run(), and chooseAndLoad ends in
 * openFolder. A load asked for while the ready flag is not set is dropped, not queued.
 * closeAfterLoad only leaves a mark, which run() acts on as its last step.
 */
#include "FolderLoads.h"

#include "FileListView.h"
#include "FolderChooser.h"
#include "ListPanel.h"
#include "WindowFrontEnd.h"
#include "WindowServices.h"
#include "settings/Settings.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QWidget>

namespace zr::gui {

FolderLoads::FolderLoads(const CommandContext& context, std::function<void()> loadedState)
    : m_c(context)
    , m_loadedState(std::move(loadedState))
{
}

void FolderLoads::openFolder(const QString& folder)
{
    run([&] { return m_c.workspace->OpenFolder(folder); });
}

void FolderLoads::refresh()
{
    run([&] { return m_c.workspace->LoadFolder(); });
}

void FolderLoads::chooseAndLoad()
{
    Workspace& workspace = *m_c.workspace;
    if (!workspace.readyFlag().isSet())
        return;
    settings::OpenDialogSettings& dialog = m_c.settings->openDlg;
    FolderPick pick { FolderPick::Style::Mp3Folder, workspace.currentFolder(), dialog.filterIndex,
        dialog.recurseSubdirs };
    bool chosen = false;
    {
        // No command may start while the dialog is open.
        const BusyScope busy(workspace.readyFlag());
        chosen = m_c.services->folderChooser->pickFolder(m_c.window, pick);
    }
    if (!chosen)
        return;
    // A cancelled dialog has returned by now, so it changes neither the remembered filter nor the
    // recursion. The recursion goes to the workspace before openFolder, so that it is in place
    // when the load starts.
    dialog.filterIndex = pick.filterIndex;
    dialog.recurseSubdirs = pick.recurse;
    workspace.setRecurse(pick.recurse);
    openFolder(pick.folder);
}

void FolderLoads::openPaths(const QStringList& paths)
{
    const NamedPaths named = namedPaths(paths);
    if (named.folders.isEmpty())
        return;
    run([&] { return m_c.workspace->openFolders(named.folders); });
    // The files the user named are the selection, the first one current.
    ListPanel* panel = m_c.currentPanel();
    FileList& list = panel->list();
    // The first file in the order the user named them, not the topmost row: files found at rows 5
    // and 2 give first = 5. It stays -1 when only folders were named, and the selection is then
    // left alone.
    int first = -1;
    for (const QString& file : named.files) {
        const int row = list.FindRowByPath(file);
        if (row >= 0 && first < 0)
            first = row;
    }
    if (first < 0)
        return;
    panel->focusRow(first);
    for (const QString& file : named.files)
        if (const int row = list.FindRowByPath(file); row >= 0)
            list.selection().setSelected(row, true);
    // The loop above marks rows in the list's own selection, so the view has to be told
    // afterwards.
    panel->pushSelectionToView();
}

bool FolderLoads::closeAfterLoad()
{
    if (!m_c.workspace->isLoading())
        return false;
    // The window is not closed here; run() reads this mark once its load has returned.
    m_closeAfterLoad = true;
    m_c.frontEnd->requestCancel();
    return true;
}

QStringList FolderLoads::droppedPaths(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // Returns the paths as dropped, files included, because openPaths splits them again itself.
    return namedPaths(paths).folders.isEmpty() ? QStringList() : paths;
}

void FolderLoads::run(const std::function<LoadResult()>& load)
{
    Workspace& workspace = *m_c.workspace;
    WindowFrontEnd& fe = *m_c.frontEnd;
    if (!workspace.readyFlag().isSet())
        return;
    const std::array<ListPanel*, 2> panels { m_c.panel(ListKind::V1), m_c.panel(ListKind::V2) };
    // Cleared before the load so that an earlier cancel cannot stop it, and again after it so that
    // this one's cancel does not linger.
    fe.clearCancel();
    // Qt keeps override cursors on a stack, so this needs its one matching
    // restoreOverrideCursor().
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (ListPanel* panel : panels)
        panel->DisplayItem(-1);
    const LoadResult result = load();
    m_loaded = true;
    QApplication::restoreOverrideCursor();
    if (result.outcome == LoadResult::Outcome::Cancelled) {
        // A stopped load leaves no half-way percentage behind.
        fe.setProgress(0, 0);
        fe.setPercentLabel(QString());
    }
    fe.clearCancel();
    fe.flush();
    m_c.settings->openDlg.initialPath = workspace.currentFolder();
    for (ListPanel* panel : panels) {
        panel->view()->horizontalHeader()->setSortIndicator(col::FileName, Qt::AscendingOrder);
        panel->view()->horizontalHeader()->setSortIndicatorShown(true);
        panel->DisplayItem(-1);
    }
    m_loadedState();
    if (!result.unreadableFolders.isEmpty()) {
        // At most ten folders are listed: 12 unreadable ones show ten lines and "...", exactly ten
        // show no dots.
        QStringList shown = result.unreadableFolders.mid(0, 10);
        if (result.unreadableFolders.size() > shown.size())
            shown << QStringLiteral("...");
        fe.showMessage(
            QStringLiteral("These folders could not be read:\n") + shown.join(QLatin1Char('\n')), MessageIcon::Warning);
    }
    // Taking the mark and clearing it in one step keeps a close that is refused from being
    // repeated after the next load.
    if (std::exchange(m_closeAfterLoad, false))
        m_c.window->close();
}

} // namespace zr::gui
