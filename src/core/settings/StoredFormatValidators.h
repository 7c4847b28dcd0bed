#pragma once

#include "settings/CustomFormatSettings.h"

namespace zr::settings {

// The checks that stored formats pass at load time: the filename-format and
// directory-format parsers. Every front end loads its settings with these.
FormatValidators storedFormatValidators();

} // namespace zr::settings
