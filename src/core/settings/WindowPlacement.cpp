/*
 * Moves the main window's placement and the preview dialog's size between the settings file and
 * plain structs. Loading and saving pass the numbers on as they are; the meaning of -1 and the
 * limits of the screen come in only when placementToApply turns a stored placement into the one to
 * use.
 */
#include "settings/WindowPlacement.h"

#include "settings/IniFile.h"

namespace zr::settings {

WindowPlacement RestoreWindowPlacement(const IniFile& ini)
{
    WindowPlacement p;
    p.flags = readInt(ini, Key::PlacementFlags);
    p.showCmd = readInt(ini, Key::ShowCmd);
    p.x1 = readInt(ini, Key::X1);
    p.y1 = readInt(ini, Key::Y1);
    p.x2 = readInt(ini, Key::X2);
    p.y2 = readInt(ini, Key::Y2);
    return p;
}

void SaveWindowPlacement(IniFile& ini, const WindowPlacement& p)
{
    writeInt(ini, Key::PlacementFlags, p.flags);
    writeInt(ini, Key::ShowCmd, p.showCmd);
    writeInt(ini, Key::X1, p.x1);
    writeInt(ini, Key::Y1, p.y1);
    writeInt(ini, Key::X2, p.x2);
    writeInt(ini, Key::Y2, p.y2);
}

DialogSize RestoreRenamePreviewSize(const IniFile& ini)
{
    return { readInt(ini, Key::PreviewWidth), readInt(ini, Key::PreviewHeight) };
}

void SaveRenamePreviewSize(IniFile& ini, const DialogSize& size)
{
    writeInt(ini, Key::PreviewWidth, size.width);
    writeInt(ini, Key::PreviewHeight, size.height);
}

std::optional<WindowPlacement> placementToApply(const WindowPlacement& stored, QSize screen, QSize icon)
{
    for (int v : { stored.flags, stored.showCmd, stored.x1, stored.y1, stored.x2, stored.y2 })
        if (v == -1)
            return std::nullopt;
    WindowPlacement p = stored;
    // With a screen 1920 wide and an icon 32 wide, maxLeft is 1888: a stored x1 of 2500 becomes
    // 1888, while 100 or a negative edge such as -8 stays.
    const int maxLeft = screen.width() - icon.width();
    const int maxTop = screen.height() - icon.height();
    if (p.x1 >= maxLeft)
        p.x1 = maxLeft;
    if (p.y1 >= maxTop)
        p.y1 = maxTop;
    return p;
}

} // namespace zr::settings
