/*
 * Turns the format boxes and settings into rename requests and takes them through plan, preview
 * and batch. request() gathers the input and preview() asks the user; only when both return true
 * does a command go on to runBatch. An edit in place skips both and is bracketed by beforeChange
 * and afterChange instead.
 */
#include "RenameFlows.h"

#include "CustomFormatGroup.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "ListPanel.h"
#include "RenamePreviewDialog.h"
#include "WindowServices.h"
#include "commands/CaseCommands.h"
#include "commands/NamingPlans.h"
#include "commands/RenameCommands.h"
#include "settings/Settings.h"
#include "workspace/Workspace.h"

namespace zr::gui {

RenameFlows::RenameFlows(const CommandContext& context, CustomFormatGroup& formats)
    : m_c(context)
    , m_formats(formats)
{
}

bool RenameFlows::request(RenameRequest& request)
{
    CustomFormatGroup::InUse formats;
    if (!m_formats.formatsInUse(formats))
        return false;
    request.part = m_c.part();
    request.useFileFormat = formats.useFileFormat;
    request.useDirFormat = formats.useDirFormat;
    request.fileFormat = formats.fileFormat;
    request.dirFormat = formats.dirFormat;
    request.options = m_c.settings->formats.rename;
    request.preserveTimes = m_c.settings->prefs.preserveTime;
    return true;
}

bool RenameFlows::preview(const QList<PlannedMove>& plan)
{
    settings::Settings& s = *m_c.settings;
    // An empty plan counts as agreed, so the command behind it still runs.
    if (!s.prefs.previewRename || plan.isEmpty())
        return true;
    PreviewState state { true, QSize(s.renamePreview.width, s.renamePreview.height) };
    const bool go = m_c.services->renamePreviewer->confirm(m_c.window, plan, state);
    // The choice to keep showing the preview and the dialog's size are stored even when the user
    // cancels. An invalid size leaves the stored one as it was.
    s.prefs.previewRename = state.keepShowing;
    if (state.size.isValid())
        s.renamePreview = { state.size.width(), state.size.height() };
    return go;
}

void RenameFlows::renameFiles()
{
    Workspace& workspace = *m_c.workspace;
    RenameRequest request;
    // The local variable hides the method of the same name, hence the this->.
    if (!this->request(request))
        return;
    // While the ready flag is not set, nothing is planned or previewed, and control goes straight
    // on to runBatch.
    if (workspace.readyFlag().isSet() && !preview(PlanRenameFiles(workspace, request)))
        return;
    RenameResult result;
    m_c.runBatch([&] { result = RenameFiles(workspace, request); });
    if (!result.editInPlace)
        return;
    // Neither format in use: the file name of the current row is edited in
    // place.
    ListPanel* panel = m_c.currentPanel();
    const int row = panel->list().currentItem();
    if (row < 0)
        return;
    // The model index joins the list's current row with the file name column, whichever column the
    // user was in.
    const QModelIndex index = panel->model()->index(row, col::FileName);
    panel->view()->setFocus();
    panel->view()->scrollTo(index);
    panel->view()->edit(index);
}

void RenameFlows::createDirectories()
{
    RenameRequest request;
    if (this->request(request) && preview(PlanCreateDirectories(*m_c.workspace, request)))
        m_c.runBatch([&] { CreateDirectories(*m_c.workspace, request); });
}

void RenameFlows::cleanFilenames()
{
    // Read once, before the preview, so that the plan shown and the batch run afterwards work on
    // the same list.
    const ListKind list = m_c.list();
    const CaseWords& words = m_c.settings->prefs.caseWords;
    if (preview(PlanCleanFilenames(*m_c.workspace, list, words)))
        m_c.runBatch([&] { CleanFilenames(*m_c.workspace, list, words); });
}

bool RenameFlows::renameInPlace(ListKind kind, int row, const QString& newName)
{
    // Both calls surround the attempt whether or not it succeeds; only a successful rename
    // displays the row again.
    m_c.beforeChange();
    const bool renamed = RenameRowInPlace(*m_c.workspace, kind, row, newName);
    // The status column shows the outcome; both lists show the new name.
    m_c.afterChange();
    if (renamed)
        m_c.panel(kind)->DisplayItem(row);
    return renamed;
}

} // namespace zr::gui
