#pragma once

#include "settings/SettingsTable.h"

#include <QString>

namespace zr {
class IniFile;
}

namespace zr::settings {

// Section "OpenDlg": the folder picker's values and the picture editor's
// folder.
struct OpenDialogSettings {
    QString initialPath = defaultString(Key::InitialPath);
    bool recurseSubdirs = defaultFlag(Key::RecurseSubdirs);
    int filterIndex = defaultInt(Key::FilterIndex);
    QString initialPicPath = defaultString(Key::InitialPicPath);

    bool operator==(const OpenDialogSettings&) const = default;
};

OpenDialogSettings LoadOpenDlgSettings(const IniFile& ini);
// Writes "InitialPath", "Recursesubdir", "InitialPicPath", "nFilterIndex".
void SaveOpenDlgSettings(IniFile& ini, const OpenDialogSettings& open);

} // namespace zr::settings
