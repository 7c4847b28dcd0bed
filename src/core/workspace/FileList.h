#pragma once

#include "workspace/Columns.h"
#include "workspace/FileTable.h"
#include "workspace/RowSelection.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace zr {

// One of the two lists of loaded files, without any widget: the rows (an
// ordered list of references to the files' records), their cell texts, the
// sort state, the selection, the current item and the notify switch. A view
// model reads cellText(row, column); the texts are the records' own strings
// (implicitly shared, never copied) or formatted on demand.
//
// A row index outside the list is a programming error: the operations that
// take one raise std::invalid_argument (GetItemPath accepts -1).
class FileList {
public:
    // Told before and after the rows change in number or order (load,
    // sort, removal), so that a view model can bracket the change.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void rowsAboutToChange() { }
        virtual void rowsChanged() { }
    };

    enum class FindMode {
        Exact,   // case-sensitive file name or full path; then as Partial
        Partial, // file name starts with the text, ignoring case
    };

    FileList(ListKind kind, FileTable& files);
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;

    ListKind kind() const { return m_kind; }
    std::span<const ColumnInfo> columns() const { return columnTable(m_kind); }
    int columnCount() const { return int(columns().size()); }
    int rowCount() const { return int(m_rows.size()); }

    // The text a cell shows; empty for a column outside the table.
    QString cellText(int row, int column) const;

    // The load-order index of the row's file, and back (-1 when the file has
    // no row, after a delete).
    int fileIndex(int row) const;
    int rowOfFile(int fileIndex) const;
    LoadedFile& fileAt(int row);
    const LoadedFile& fileAt(int row) const;

    // Full path of a row (column 8); empty for -1.
    QString GetItemPath(int row) const;
    // Stores a new file name (column 0) or full path (column 8) in the row's
    // path record, which both lists share; other columns are not set here.
    void SetItemField(int row, int column, const QString& text);
    // Re-reads the row's tag from its file (ID3v1.1 or ID3v2.x by list),
    // then the MPEG size and header position. Tag read failures
    // (FileException) are passed on; the record is then unchanged.
    void RefreshItem(int row);

    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }
    void setSortColumn(int column, bool ascending);
    // Sorts the rows by the sort column and direction. Selection and the
    // current item stay with their files.
    void SortItems();
    // A header click: a new column sorts ascending, the same column flips
    // the direction. Afterwards only the previously current file is
    // selected and current (-1 when there was none); returns its row.
    int sortByHeaderClick(int column);

    // The owner-data find: from row `start` to the end, then from row 0 to
    // start - 1; -1 when nothing matches.
    int findItem(const QString& text, int start, FindMode mode) const;
    // The row showing the file with this full path (its name searched with
    // the exact find, then the full paths compared case-sensitively), or -1.
    int FindRowByPath(const QString& path) const;

    RowSelection& selection() { return m_selection; }
    const RowSelection& selection() const { return m_selection; }
    int currentItem() const { return m_current; }
    // -1 or a row of the list.
    void setCurrentItem(int row);
    // Selects every row. Returns true when nothing had been selected: row 0
    // is then the current item and should be shown.
    bool SelectAllItems();
    // Toggles every row; the first selected row (or -1) becomes current.
    // Always returns true: the current item should be shown.
    bool InvertSelection();

    // While off, a view must not show rows or write pending edits on
    // selection changes (set by operations that change rows or selection).
    bool notifyEnabled() const { return m_notify; }
    void setNotify(bool on) { m_notify = on; }

    void setObserver(Observer* observer) { m_observer = observer; }

    // Row maintenance by the workspace.
    void clearRows();
    // One row per file of the table, in load order.
    void showAllFiles();
    // One row per file of the table, row i showing file order[i] (a
    // permutation of the file indices), sorted by `column`.
    void showAllFilesInOrder(const std::vector<std::uint32_t>& order, int column, bool ascending);
    // Drops the rows of the files flagged in `removed` (indexed by file).
    void removeFiles(const std::vector<bool>& removed);
    // Takes the row order of another list over the same files.
    void copyRowOrder(const FileList& other);

private:
    void checkRow(int row) const;
    void applyOrder(const std::vector<std::uint32_t>& order);
    void rebuildRowOf();
    void beginChange();
    void endChange();

    ListKind m_kind;
    FileTable& m_files;
    std::vector<std::uint32_t> m_rows; // row -> file index
    std::vector<std::int32_t> m_rowOf; // file index -> row or -1
    RowSelection m_selection;
    int m_current = -1;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    bool m_notify = true;
    Observer* m_observer = nullptr;
};

// Turns the notify switch of a list off for a scope and restores it.
class NotifyOff {
public:
    explicit NotifyOff(FileList& list)
        : m_list(list)
        , m_was(list.notifyEnabled())
    {
        list.setNotify(false);
    }
    ~NotifyOff() { m_list.setNotify(m_was); }
    NotifyOff(const NotifyOff&) = delete;
    NotifyOff& operator=(const NotifyOff&) = delete;

private:
    FileList& m_list;
    bool m_was;
};

} // namespace zr
