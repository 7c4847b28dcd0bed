#pragma once

#include "ShownRows.h"
#include "settings/ListColumns.h"
#include "settings/Preferences.h"
#include "workspace/FileList.h"

#include <QWidget>

class QLineEdit;
class QItemSelection;

namespace zr::gui {

class FileListModel;
class FileListView;

// One of the two list areas: the table view over a core list, and the
// read-only path box under it. Keeps the view's selection and current row in
// step with the core list (the batch commands walk the core's selection),
// sorts on header clicks, restores and hands back column order and widths,
// and shows rows (DisplayItem) by telling the window which row to show.
class ListPanel : public QWidget {
    Q_OBJECT
public:
    ListPanel(FileList& list, QWidget* parent = nullptr);

    FileList& list() const { return m_list; }
    FileListView* view() const { return m_view; }
    FileListModel* model() const { return m_model; }
    QLineEdit* pathBox() const { return m_pathBox; }

    // Default widths from the list area's width (Q = width / 4), the
    // default display order, then the saved order and widths.
    void initColumns(int listWidth, const settings::ListColumnSettings& saved);
    // Applies a saved order (when complete) and saved widths: a width of 0
    // hides a column, any other shows it at that width.
    void applyColumns(const settings::ListColumnSettings& saved);
    // The current display order and widths, as the settings keep them.
    settings::ListColumnSettings columnSettings() const;
    void setColours(const settings::ListColours& colours);

    // Shows a row (-1: none) in the path box and tells the window
    // (rowShown), which fills the MPEG panel and the editor. The editors
    // show every selected row when several are selected (shownRows).
    void DisplayItem(int row);
    // The rows shown by the last DisplayItem.
    const ShownRows& shownRows() const { return m_shown; }
    // Makes `row` (or none) the only selected row and the current one,
    // focused and scrolled into view, without the selection reaction, and
    // shows it.
    void focusRow(int row);
    // A header click: sort, then select, focus and show the file that was
    // current.
    void sortByColumn(int column);
    // Select All / Invert Selection of the core list, then the view.
    void selectAllItems();
    void invertSelection();
    // After the core changed the selection or current item itself.
    void pushSelectionToView();
    // Repaints every visible row (records changed in place).
    void refreshRows();

signals:
    void rowShown(int row);
    // The selection is leaving the shown row (before the next one is
    // shown): the window writes a changed editor into its file.
    void rowLeaving(int row);
    // The current row moved within the rows the editors show (several
    // selected rows): the window shows its MPEG facts, the editors stay.
    void currentMoved(int row);
    void deletePressed();
    void menuRequested(const QPoint& globalPos);
    void doubleClicked();

private:
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onCurrentChanged(const QModelIndex& current);
    void onEmptySpaceClicked();

    FileList& m_list;
    FileListModel* m_model;
    FileListView* m_view;
    QLineEdit* m_pathBox;
    bool m_syncing = false;
    ShownRows m_shown;
};

} // namespace zr::gui
