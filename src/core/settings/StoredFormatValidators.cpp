#include "settings/StoredFormatValidators.h"

namespace zr::settings {

FormatValidators storedFormatValidators()
{
    // Empty validators take every non-empty stored format as it is.
    return {};
}

} // namespace zr::settings
