#pragma once

#include "workspace/FileList.h"
#include "workspace/RowSelection.h"

#include <functional>

namespace zr::gui {

// The rows the editors under a list show: every selected row when more
// than one is selected, else the current row alone. Kept by the editors so
// that a change typed for these files goes into these files, whatever the
// selection has become by the time it is written.
struct ShownRows {
    int row = -1;         // the current row (-1: none)
    RowSelection several; // the selected rows when more than one is selected; else empty

    static ShownRows of(const FileList& list, int currentRow);

    bool isSeveral() const { return several.count() > 1; }
    // How many files are shown (0, 1 or the selected rows).
    int count() const { return isSeveral() ? several.count() : (row >= 0 ? 1 : 0); }
    // Whether the rows still fit a list of `rowCount` rows (a load or a
    // deletion since they were shown makes them stale).
    bool fits(int rowCount) const;
    bool operator==(const ShownRows& other) const;
    // The full paths of the files shown, in row order.
    QStringList paths(const FileList& list) const;
};

// Runs `command` (a batch over the list's selection) with `rows` as the
// selection, then puts the selection back as it was.
void withSelection(FileList& list, const RowSelection& rows, const std::function<void()>& command);

} // namespace zr::gui
