#pragma once

#include "Commands.h"

#include <QString>

namespace zr::gui {

// The status tip of a command (shown in the status bar while the menu item
// is highlighted, and as the tool tip of its button): what it does, and
// when it is disabled, why.
QString commandTip(Cmd cmd);
QString commandTip(Cmd cmd, bool enabled);

} // namespace zr::gui
