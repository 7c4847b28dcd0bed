#pragma once

#include "CommandContext.h"

namespace zr::settings {
struct PreferenceSettings;
}

namespace zr::gui {

// The ID3v1 code page every read and write uses (the ID3v2 version to
// write is the workspace's).
void applyTextPreferences(const settings::PreferenceSettings& prefs);

// Opens the preferences at a page (its start code), run by the services.
// The column pages start from the lists as they are now (a list not yet
// shown counts as `listWidth` wide). On OK the settings take the changes
// and the lists and the writes follow them at once; true then.
bool editPreferences(const CommandContext& context, int startCode, int listWidth);

} // namespace zr::gui
