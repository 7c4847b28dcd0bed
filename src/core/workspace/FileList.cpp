/*
 * Keeps one list's arrangement of the shared file table: which files have a row, in what order,
 * which rows are selected and which is current. One vector maps rows to file indices and a second
 * maps back; operations that reorder, fill or drop rows bring both, the selection and the current
 * item into step between two observer calls. A sort, for example, obtains a permutation, moves
 * rows and selection by it, and finds the current item again through its file index. Text, search
 * and refresh calls reach the records through fileAt, which rejects a bad row.
 */
#include "workspace/FileList.h"

#include "platform/FileSystem.h"
#include "tags/Id3v1.h"
#include "tags/Id3v2Reader.h"
#include "tags/TagFields.h"
#include "workspace/MpegRefresh.h"
#include "workspace/RowSorter.h"

#include <stdexcept>

namespace zr {

// The table is held by reference and must outlive the list. There are no rows at first, even if
// the table already holds files, until one of the row maintenance calls fills them in.
FileList::FileList(ListKind kind, FileTable& files)
    : m_kind(kind)
    , m_files(files)
{
}

void FileList::checkRow(int row) const
{
    if (row < 0 || row >= rowCount())
        throw std::invalid_argument("row index out of range");
}

// The row is checked before the column, so a bad row throws even when the column is outside the
// table as well.
QString FileList::cellText(int row, int column) const
{
    checkRow(row);
    const auto table = columns();
    if (column < 0 || column >= int(table.size()))
        return {};
    return table[std::size_t(column)].text(fileAt(row), m_kind);
}

int FileList::fileIndex(int row) const
{
    checkRow(row);
    return int(m_rows[std::size_t(row)]);
}

// Unlike fileIndex, this does not throw: an index beyond the map gives the same -1 as a file
// without a row.
int FileList::rowOfFile(int fileIndex) const
{
    if (fileIndex < 0 || fileIndex >= int(m_rowOf.size()))
        return -1;
    return m_rowOf[std::size_t(fileIndex)];
}

LoadedFile& FileList::fileAt(int row)
{
    return m_files[fileIndex(row)];
}

const LoadedFile& FileList::fileAt(int row) const
{
    return m_files[fileIndex(row)];
}

QString FileList::GetItemPath(int row) const
{
    if (row == -1)
        return {};
    return fileAt(row).path.fullPath;
}

// The full path is not rebuilt from the name, nor the name from the path, so a rename has to set
// both columns.
void FileList::SetItemField(int row, int column, const QString& text)
{
    structFilePathData& path = fileAt(row).path;
    if (column == col::FileName)
        path.fileName = text;
    else if (column == col::FilePath)
        path.fullPath = text;
}

void FileList::RefreshItem(int row)
{
    LoadedFile& file = fileAt(row);
    const QString path = file.path.fullPath;
    if (m_kind == ListKind::V1) {
        copyFieldTexts(file.v1, zaroda3viv::ReadID3v1(path));
    } else {
        // The tag is read into a temporary record, and file.v2 is touched only after ReadID3v2 has
        // returned. A throw during the read thus leaves the old texts and flags in place.
        structID3v2x fresh;
        ReadID3v2(path, fresh);
        copyFieldTexts(file.v2, fresh);
        file.v2.noLyrics = fresh.noLyrics;
        file.v2.noPicture = fresh.noPicture;
    }
    refreshMpegPosition(path, file.mpeg);
}

void FileList::setSortColumn(int column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
}

void FileList::SortItems()
{
    if (m_rows.empty())
        return;
    applyOrder(sortedRowOrder(m_files, m_kind, m_rows, m_sortColumn, m_sortAscending));
}

int FileList::sortByHeaderClick(int column)
{
    const NotifyOff quiet(*this);
    // m_sortColumn starts at -1, so the first click on a column sorts ascending and a second click
    // on the same one descending.
    const bool ascending = column != m_sortColumn ? true : !m_sortAscending;
    setSortColumn(column, ascending);
    // Row numbers lose their meaning in the sort, so the file index is remembered and looked up
    // afterwards.
    const int currentFile = m_current >= 0 ? fileIndex(m_current) : -1;
    SortItems();
    const int found = currentFile >= 0 ? rowOfFile(currentFile) : -1;
    m_selection.clear();
    m_selection.setSelected(found, true);
    m_current = found;
    return found;
}

// The order holds old row positions, not file indices: rows {5, 3, 8} with order {2, 0, 1} become
// {8, 5, 3}, and a current row 0 (file 5) becomes row 1. The reverse map has to be rebuilt after
// the swap and before rowOfFile is asked.
void FileList::applyOrder(const std::vector<std::uint32_t>& order)
{
    beginChange();
    const int currentFile = m_current >= 0 ? int(m_rows[std::size_t(m_current)]) : -1;
    std::vector<std::uint32_t> rows(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        rows[i] = m_rows[order[i]];
    m_rows.swap(rows);
    m_selection.permute(order);
    rebuildRowOf();
    m_current = currentFile >= 0 ? rowOfFile(currentFile) : -1;
    endChange();
}

int FileList::findItem(const QString& text, int start, FindMode mode) const
{
    const int n = rowCount();
    if (n == 0)
        return -1;
    if (start < 0 || start >= n)
        start = 0;
    // All rows are tried for an exact match before any prefix is considered, so a prefix hit close
    // to the start cannot hide an exact one further on.
    if (mode == FindMode::Exact) {
        for (int k = 0; k < n; ++k) {
            // The modulo makes the search wrap: with 5 rows and start 3 the order is 3, 4, 0, 1,
            // 2.
            const int r = (start + k) % n;
            const structFilePathData& p = fileAt(r).path;
            if (p.fileName == text || p.fullPath == text)
                return r;
        }
    }
    for (int k = 0; k < n; ++k) {
        const int r = (start + k) % n;
        if (fileAt(r).path.fileName.startsWith(text, Qt::CaseInsensitive))
            return r;
    }
    return -1;
}

int FileList::FindRowByPath(const QString& path) const
{
    const QString name = nameOf(path);
    int previous = -1;
    for (int tries = 0; tries < 100000; ++tries) {
        // A hit is only a candidate, because files in different folders can share a name and the
        // find may fall back to a prefix. After a hit in the last row the start lies past the end;
        // findItem then begins at 0 and the test below ends the search.
        const int hit = findItem(name, previous + 1, FindMode::Exact);
        // The find wraps around: a hit at or before the previous one means
        // every row has been seen (searching on would only go round again).
        if (hit < 0 || hit <= previous)
            return -1;
        const QString hitPath = GetItemPath(hit);
        if (hitPath.isEmpty())
            return -1;
        if (hitPath == path)
            return hit;
        previous = hit;
    }
    return -1;
}

void FileList::setCurrentItem(int row)
{
    if (row != -1)
        checkRow(row);
    m_current = row;
}

bool FileList::SelectAllItems()
{
    const NotifyOff quiet(*this);
    // Must be read before selectAll() changes it. If something was selected the current item stays
    // as it was; an empty list also returns false, having no row 0 to show.
    const bool hadSelection = m_selection.any();
    m_selection.selectAll();
    if (hadSelection || m_rows.empty())
        return false;
    m_current = 0;
    return true;
}

bool FileList::InvertSelection()
{
    const NotifyOff quiet(*this);
    m_selection.invert();
    m_current = m_selection.next(-1);
    return true;
}

void FileList::clearRows()
{
    beginChange();
    m_rows.clear();
    // clear() alone keeps the capacity; this asks for the memory back. The sort column and
    // direction are kept.
    m_rows.shrink_to_fit();
    m_rowOf.clear();
    m_rowOf.shrink_to_fit();
    m_selection.reset(0);
    m_current = -1;
    endChange();
}

void FileList::showAllFiles()
{
    beginChange();
    const int n = m_files.size();
    m_rows.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        m_rows[std::size_t(i)] = std::uint32_t(i);
    m_selection.reset(n);
    m_current = -1;
    rebuildRowOf();
    endChange();
}

void FileList::showAllFilesInOrder(const std::vector<std::uint32_t>& order, int column, bool ascending)
{
    // Tested before beginChange(), so a refused order never leaves the observer with a change that
    // does not end. Only the length is checked; holding each file index exactly once is up to the
    // caller.
    if (order.size() != std::size_t(m_files.size()))
        throw std::invalid_argument("row order does not cover the files");
    beginChange();
    m_rows = order;
    m_selection.reset(rowCount());
    m_current = -1;
    m_sortColumn = column;
    m_sortAscending = ascending;
    rebuildRowOf();
    endChange();
}

// Compacts the rows in place; the write position never passes the read position. Rows {2, 0, 1}
// with file 0 removed become {2, 1}, and removedRows marks old row 1 for the selection. The
// remaining file indices are not renumbered, so the records must keep their places in the table.
void FileList::removeFiles(const std::vector<bool>& removed)
{
    beginChange();
    const int currentFile = m_current >= 0 ? int(m_rows[std::size_t(m_current)]) : -1;
    std::vector<bool> removedRows(m_rows.size(), false);
    std::size_t out = 0;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        // A file beyond the end of the flags counts as kept.
        if (m_rows[r] < removed.size() && removed[m_rows[r]]) {
            removedRows[r] = true;
            continue;
        }
        m_rows[out++] = m_rows[r];
    }
    m_rows.resize(out);
    m_selection.remove(removedRows);
    rebuildRowOf();
    m_current = currentFile >= 0 ? rowOfFile(currentFile) : -1;
    endChange();
}

void FileList::copyRowOrder(const FileList& other)
{
    beginChange();
    m_rows = other.m_rows;
    m_rowOf = other.m_rowOf;
    // Old row numbers now stand for other files, so selection and current item are reset instead
    // of carried over.
    m_selection.reset(rowCount());
    m_current = -1;
    endChange();
}

// Files without a row keep the -1 from the assign. Each index in m_rows must be below the table's
// size, as it is used as a subscript unchecked.
void FileList::rebuildRowOf()
{
    m_rowOf.assign(std::size_t(m_files.size()), -1);
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        m_rowOf[m_rows[r]] = std::int32_t(r);
}

void FileList::beginChange()
{
    if (m_observer)
        m_observer->rowsAboutToChange();
}

// Comes last in a change, once rows, reverse map, selection and current item agree again, since
// the observer may read them from here.
void FileList::endChange()
{
    if (m_observer)
        m_observer->rowsChanged();
}

} // namespace zr
