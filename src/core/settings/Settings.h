#pragma once

#include "settings/CustomFormatSettings.h"
#include "settings/ListColumns.h"
#include "settings/OpenDialogSettings.h"
#include "settings/Preferences.h"
#include "settings/TagBoxes.h"
#include "settings/WindowPlacement.h"

namespace zr {
class IniFile;
}

namespace zr::settings {

// Every value of the settings file, typed: loaded once at start-up, changed
// in memory while the program runs, saved once at exit. A default-constructed
// object holds the defaults of the table (a first start).
struct Settings {
    WindowPlacement placement;
    ListColumnSettings id3v1Columns;
    ListColumnSettings id3v2Columns;
    OpenDialogSettings openDlg;
    int currentTab = defaultInt(Key::CurrentTab); // 0 ID3v1.1, 1 ID3v2.x, 2 Lyrics
    CustomFormatSettings formats;
    TagBoxSettings tagBoxes;
    PreferenceSettings prefs;
    DialogSize renamePreview { defaultInt(Key::PreviewWidth), defaultInt(Key::PreviewHeight) };

    ListColumnSettings& columnsOf(FileList list) { return list == FileList::Id3v1 ? id3v1Columns : id3v2Columns; }
    const ListColumnSettings& columnsOf(FileList list) const
    {
        return list == FileList::Id3v1 ? id3v1Columns : id3v2Columns;
    }
    bool operator==(const Settings&) const = default;
};

inline constexpr int kTabCount = 3;

// Reads everything, in the order of start-up: tag boxes, picture folder,
// list columns, "OpenDlg", "Preferences", "CustomFormat", "CurrentTab"
// (a tab that does not exist selects the first), "Version 1.2",
// "RenamePreview".
Settings LoadAllSettings(
    const IniFile& ini, const FormatValidators& validators, QList<DroppedFormat>* dropped = nullptr);

// Writes everything in the exit order: placement, the two lists' columns,
// "OpenDlg", "CurrentTab", "CustomFormat", "TagBoxes", "Preferences",
// "RenamePreview". The
// caller then saves the file once.
void SaveAllSettings(IniFile& ini, const Settings& settings);

} // namespace zr::settings
