#pragma once

#include "workspace/Columns.h"
#include "workspace/FileTable.h"

#include <cstdint>
#include <vector>

namespace zr {

// The order of a list's rows sorted by one column: new row i shows the file
// that was at old row result[i]. `rows` holds the file index of each row.
// Each row's sort key is extracted once (collation keys for texts, integers
// for numbers), so a sort costs n key extractions and n log n cheap
// comparisons. The sort is stable: rows that compare equal keep their order.
// A column outside the table leaves the order as it is.
std::vector<std::uint32_t> sortedRowOrder(
    const FileTable& files, ListKind list, const std::vector<std::uint32_t>& rows, int column, bool ascending);

} // namespace zr
