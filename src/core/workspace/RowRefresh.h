#pragma once

#include "workspace/FileLoader.h"

namespace zr {

// Re-reads what both lists show of one file after an operation changed it:
// the ID3v1.1 row, the ID3v2.x row, and the MPEG size and header position
// (as RefreshItem does in each list), opening and reading the file once.
// Read failures (FileException) are passed on with the records unchanged.
void refreshFileRecords(LoadedFile& file);

} // namespace zr
