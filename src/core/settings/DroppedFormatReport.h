#pragma once

#include "settings/CustomFormatSettings.h"

namespace zr::settings {

// One message about the stored formats that were left out at load time:
// each bad line with its key and the parser's reasons. Empty lines are not
// named. Empty when there is nothing to name.
QString droppedFormatsReport(const QList<DroppedFormat>& dropped);

} // namespace zr::settings
