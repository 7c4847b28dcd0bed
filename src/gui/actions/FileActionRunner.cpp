/*
 * Carries out the window's file commands on behalf of the active tab. The commands get their list,
 * settings and services from the shared context, and pass files, folders and addresses to the
 * desktop through one opener, whose false result several of them turn into a warning. Deleting
 * goes through the context's batch runner, while exporting takes the workspace's ready flag
 * itself.
 */
#include "FileActionRunner.h"

#include "ExportDialog.h"
#include "ListPanel.h"
#include "PageTable.h"
#include "PreferencesDialog.h"
#include "WindowFrontEnd.h"
#include "WindowServices.h"
#include "frontend/Progress.h"
#include "commands/DeleteFiles.h"
#include "settings/Settings.h"
#include "workspace/Workspace.h"

namespace zr::gui {

namespace {

// What the user hears when the desktop found no program for a file,
// folder or web address.
QString openFailedText(const QString& what, const QString& target)
{
    // Both arguments go into a single arg call, so a %1 or %2 inside a path is shown as it is
    // instead of being replaced.
    return QStringLiteral("No program could open the %1:\n%2").arg(what, target);
}

} // namespace

FileActionRunner::FileActionRunner(const CommandContext& context)
    : m_c(context)
{
}

bool FileActionRunner::open(const QUrl& url)
{
    return m_c.services->opener(url);
}

// Also tells the user when nothing is selected, so callers just return on false.
bool FileActionRunner::hasSelection(const FileList& list)
{
    if (list.selection().any())
        return true;
    m_c.frontEnd->showMessage(noItemsSelectedText(), MessageIcon::None);
    return false;
}

void FileActionRunner::playCurrentFile()
{
    const FileList& list = m_c.currentPanel()->list();
    const QString path = list.GetItemPath(list.currentItem());
    if (!path.isEmpty() && !open(QUrl::fromLocalFile(path)))
        m_c.frontEnd->showMessage(openFailedText(QStringLiteral("file"), path), MessageIcon::Warning);
}

void FileActionRunner::enqueueSelectedFiles()
{
    const FileList& list = m_c.currentPanel()->list();
    if (!hasSelection(list))
        return;
    // Without a player command nothing happens, as without a running player.
    const QString& command = m_c.settings->prefs.enqueueCommand;
    if (const auto call = enqueueCall(command, selectedPaths(list)); call && !m_c.services->starter(*call))
        m_c.frontEnd->showMessage(
            QStringLiteral("The player could not be started:\n%1").arg(command), MessageIcon::Warning);
}

void FileActionRunner::openSelectedLocations()
{
    const FileList& list = m_c.currentPanel()->list();
    if (!hasSelection(list))
        return;
    // One folder window per selected file, as the command always did.
    QStringList failed;
    for (const QString& path : selectedPaths(list)) {
        const QString folder = containingFolder(path);
        // Every file gets its own attempt, but a failed folder is listed once: three files in one
        // folder that won't open cause three attempts and one line in the message.
        if (!open(QUrl::fromLocalFile(folder)) && !failed.contains(folder))
            failed << folder;
    }
    if (!failed.isEmpty())
        m_c.frontEnd->showMessage(
            openFailedText(QStringLiteral("folder"), failed.join(QLatin1Char('\n'))), MessageIcon::Warning);
}

void FileActionRunner::webLookup(LookupKind kind)
{
    const auto text = lookupText(m_c.currentPanel()->list(), kind);
    // A missing text is reported as no selection, while an empty address further down ends the
    // command without a message.
    if (!text) {
        m_c.frontEnd->showMessage(noItemsSelectedText(), MessageIcon::None);
        return;
    }
    const settings::PreferenceSettings& prefs = m_c.settings->prefs;
    const QUrl address = webLookupAddress(prefs.lookupHost, kind, *text, prefs.caseWords);
    if (!address.isEmpty() && !open(address))
        m_c.frontEnd->showMessage(openFailedText(QStringLiteral("address"), address.toString()), MessageIcon::Warning);
}

void FileActionRunner::deleteSelectedFiles()
{
    // A refusal or a failure reloads the folder, which pumps events.
    m_c.runBatch([&] {
        m_c.frontEnd->clearCancel();
        DeleteFiles(*m_c.workspace, m_c.list());
        m_c.frontEnd->clearCancel();
    });
}

void FileActionRunner::exportData()
{
    Workspace& workspace = *m_c.workspace;
    if (!workspace.readyFlag().isSet())
        return;
    // Holds the ready flag until the function returns, so commands that check the flag stay out
    // while the dialog and the final flush run.
    const BusyScope busy(workspace.readyFlag());
    // Read once, so the exported list and the preferences page opened from the dialog belong to
    // the same tab.
    const ListKind kind = m_c.list();
    ExportDialog exporter(*m_c.services->saveChooser, *m_c.frontEnd, m_c.window);
    exporter.run(workspace.list(kind), m_c.settings->prefs, workspace.currentFolder(),
        [this, kind] { return m_c.showPreferences(startcode::exportPage(kind)); });
    m_c.frontEnd->flush();
}

void FileActionRunner::openManual()
{
    if (const QUrl manual = manualUrl({}); manual.isValid())
        open(manual);
    else
        m_c.frontEnd->showMessage(QStringLiteral("The user manual is not installed."), MessageIcon::Warning);
}

void FileActionRunner::openHomePage()
{
    // fromUserInput also accepts an address typed without a scheme and completes it.
    open(QUrl::fromUserInput(m_c.settings->prefs.homePage));
}

} // namespace zr::gui
