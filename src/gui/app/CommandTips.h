#pragma once

#include "Commands.h"

#include <QString>

namespace zr::gui {

// The status tip of a command (shown in the status bar while the menu item
// is highlighted, and as the tool tip of its button): what it does.
QString commandTip(Cmd cmd);

} // namespace zr::gui
