/*
 * Gathers the section loaders and savers into one whole-file load and one whole-file save. A part
 * added to Settings needs a call in both functions, or it is lost between two runs.
 */
#include "settings/Settings.h"

#include "settings/IniFile.h"

namespace zr::settings {

Settings LoadAllSettings(const IniFile& ini, const FormatValidators& validators, QList<DroppedFormat>* dropped)
{
    Settings s;
    s.tagBoxes = LoadTagBoxes(ini);
    s.id3v1Columns = LoadListColumns(ini, FileList::Id3v1);
    s.id3v2Columns = LoadListColumns(ini, FileList::Id3v2);
    s.openDlg = LoadOpenDlgSettings(ini);
    s.prefs = LoadPreferences(ini);
    s.formats = LoadCustomFormatSettings(ini, validators, dropped);
    const int tab = readInt(ini, Key::CurrentTab);
    // A stored tab of 7 or -1 lies outside 0 to 2 and becomes 0 in memory; the file changes only
    // with the next save.
    s.currentTab = (tab >= 0 && tab < kTabCount) ? tab : 0;
    s.placement = RestoreWindowPlacement(ini);
    s.renamePreview = RestoreRenamePreviewSize(ini);
    return s;
}

void SaveAllSettings(IniFile& ini, const Settings& s)
{
    SaveWindowPlacement(ini, s.placement);
    SaveListColumns(ini, FileList::Id3v1, s.id3v1Columns);
    SaveListColumns(ini, FileList::Id3v2, s.id3v2Columns);
    SaveOpenDlgSettings(ini, s.openDlg);
    writeInt(ini, Key::CurrentTab, s.currentTab);
    SaveCustomFormatSettings(ini, s.formats);
    SaveTagBoxes(ini, s.tagBoxes);
    SavePreferences(ini, s.prefs);
    SaveRenamePreviewSize(ini, s.renamePreview);
}

} // namespace zr::settings
