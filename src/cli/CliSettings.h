#pragma once

#include "settings/Settings.h"

namespace zr::cli {

struct Invocation;
class Console;

// The settings file in use and what it holds.
struct CommandSettings {
    QString path;
    settings::Settings settings;
};

// The settings every command works with: read once from the settings file
// in use (--settings, $ZURERUDIZ_SETTINGS, or the usual place), never
// written. Loading also selects the code page of ID3v1 texts. Stored formats
// that do not parse are reported on standard error and left out.
const CommandSettings& loadCommandSettings(const Invocation& inv, Console& console);

inline const settings::Settings& commandSettings(const Invocation& inv, Console& console)
{
    return loadCommandSettings(inv, console).settings;
}

} // namespace zr::cli
