#pragma once

#include "settings/SettingsTable.h"

#include <QSize>
#include <optional>

namespace zr {
class IniFile;
}

namespace zr::settings {

// The main window's stored placement: flags, show state and the normal
// (restored) rectangle as left, top, right and bottom edges.
struct WindowPlacement {
    int flags = defaultInt(Key::PlacementFlags);
    int showCmd = defaultInt(Key::ShowCmd);
    int x1 = defaultInt(Key::X1);
    int y1 = defaultInt(Key::Y1);
    int x2 = defaultInt(Key::X2);
    int y2 = defaultInt(Key::Y2);

    bool operator==(const WindowPlacement&) const = default;
};

WindowPlacement RestoreWindowPlacement(const IniFile& ini);
void SaveWindowPlacement(IniFile& ini, const WindowPlacement& placement);

// A dialog's size as the user left it; -1 (or anything below the smallest
// size a dialog may have) lets the dialog open at its own size.
struct DialogSize {
    int width = -1;
    int height = -1;

    bool operator==(const DialogSize&) const = default;
};

// "RenamePreview": the Rename Preview dialog's size.
DialogSize RestoreRenamePreviewSize(const IniFile& ini);
void SaveRenamePreviewSize(IniFile& ini, const DialogSize& size);

// The placement to apply at start-up, or none when any value is -1 (the
// window then stays where it is created). A left edge at or beyond the
// screen width minus the icon width is set to exactly that value, the top
// edge likewise with the heights; the right and bottom edges stay as stored.
std::optional<WindowPlacement> placementToApply(const WindowPlacement& stored, QSize screen, QSize icon);

} // namespace zr::settings
