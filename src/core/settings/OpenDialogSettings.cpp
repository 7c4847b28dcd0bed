/*
 * Moves the folder picker's and picture editor's values between an IniFile and an
 * OpenDialogSettings; an entry absent from the file comes back as its table default, and both
 * functions must name the same four keys.
 */
#include "settings/OpenDialogSettings.h"

#include "settings/IniFile.h"

namespace zr::settings {

OpenDialogSettings LoadOpenDlgSettings(const IniFile& ini)
{
    OpenDialogSettings open;
    open.initialPicPath = readString(ini, Key::InitialPicPath);
    open.initialPath = readString(ini, Key::InitialPath);
    open.recurseSubdirs = readFlag(ini, Key::RecurseSubdirs);
    open.filterIndex = readInt(ini, Key::FilterIndex);
    return open;
}

void SaveOpenDlgSettings(IniFile& ini, const OpenDialogSettings& open)
{
    writeString(ini, Key::InitialPath, open.initialPath);
    writeFlag(ini, Key::RecurseSubdirs, open.recurseSubdirs);
    writeString(ini, Key::InitialPicPath, open.initialPicPath);
    writeInt(ini, Key::FilterIndex, open.filterIndex);
}

} // namespace zr::settings
