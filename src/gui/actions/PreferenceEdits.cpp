/*
 * Runs the preferences dialog on a copy of the settings and spreads the accepted result to the
 * panels, the text codec and the workspace. The columns travel both ways: from the panels into the
 * settings before the dialog, and back into the panels after OK.
 */
#include "PreferenceEdits.h"

#include "FileListView.h"
#include "ListPanel.h"
#include "PreferencesDialog.h"
#include "WindowServices.h"
#include "platform/TextCodec.h"
#include "settings/Settings.h"
#include "workspace/Workspace.h"

namespace zr::gui {

void applyTextPreferences(const settings::PreferenceSettings& prefs)
{
    LegacyCodec::setCodePage(prefs.codePage);
}

bool editPreferences(const CommandContext& c, int startCode, int listWidth)
{
    settings::Settings& s = *c.settings;
    // Must come before the dialog is built, which starts from these settings. The copied columns
    // stay in the settings even when the dialog is cancelled.
    s.id3v1Columns = c.panel(ListKind::V1)->columnSettings();
    s.id3v2Columns = c.panel(ListKind::V2)->columnSettings();
    PreferencesContext context;
    for (ListKind kind : { ListKind::V1, ListKind::V2 }) {
        const int width = c.panel(kind)->view()->viewport()->width();
        context.listWidths[std::size_t(kind)] = width > 0 ? width : listWidth;
    }
    context.pickColour = c.services->pickColour;
    PreferencesDialog dialog(s, context, startCode, c.window);
    dialog.setOpener(c.services->opener);
    if (c.services->runDialog(dialog) != QDialog::Accepted)
        return false;
    // Replaces the settings as a whole; the steps below read the new values through the same
    // reference.
    s = dialog.settings();
    for (ListKind kind : { ListKind::V1, ListKind::V2 }) {
        const auto list = kind == ListKind::V1 ? settings::FileList::Id3v1 : settings::FileList::Id3v2;
        c.panel(kind)->applyColumns(s.columnsOf(list));
        c.panel(kind)->setColours(s.prefs.coloursOf(list));
    }
    applyTextPreferences(s.prefs);
    c.workspace->setWrittenVersion(s.prefs.id3v2Version);
    return true;
}

} // namespace zr::gui
