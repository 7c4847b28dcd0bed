/*
 * Takes a snapshot of the rows being edited, so that it can later be compared, checked against a
 * list's size, turned into paths or put back temporarily as the selection for a batch command. The
 * selection is copied only when it has more than one row; otherwise the current row alone counts.
 */
#include "ShownRows.h"

namespace zr::gui {

ShownRows ShownRows::of(const FileList& list, int currentRow)
{
    ShownRows shown;
    shown.row = currentRow;
    if (list.selection().count() > 1)
        shown.several = list.selection();
    return shown;
}

bool ShownRows::fits(int rowCount) const
{
    if (isSeveral())
        return several.rowCount() == rowCount;
    // A row of -1 passes for a list of any size, even an empty one.
    return row < rowCount;
}

bool ShownRows::operator==(const ShownRows& other) const
{
    if (isSeveral() != other.isSeveral())
        return false;
    if (!isSeveral())
        return row == other.row;
    if (several.rowCount() != other.several.rowCount() || several.count() != other.several.count())
        return false;
    // Walks both sets together; the first differing row, or one set ending early, makes them
    // unequal.
    for (int r = several.next(-1), s = other.several.next(-1); r >= 0 || s >= 0;
         r = several.next(r), s = other.several.next(s))
        if (r != s)
            return false;
    return true;
}

QStringList ShownRows::paths(const FileList& list) const
{
    QStringList out;
    if (isSeveral()) {
        out.reserve(several.count());
        for (int r = several.next(-1); r >= 0; r = several.next(r))
            out << list.GetItemPath(r);
    } else if (row >= 0) {
        out << list.GetItemPath(row);
    }
    return out;
}

void withSelection(FileList& list, const RowSelection& rows, const std::function<void()>& command)
{
    const RowSelection saved = list.selection();
    list.selection() = rows;
    try {
        command();
    } catch (...) {
        // The selection is restored on an exception too, before it travels on to the caller.
        list.selection() = saved;
        throw;
    }
    list.selection() = saved;
}

} // namespace zr::gui
