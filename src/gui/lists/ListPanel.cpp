/*
 * Keeps three states in step: the core list's selection and current item, the table view's own
 * selection model, and m_shown, the rows the editors show. User actions reach the handlers as view
 * signals and are copied into the core list; core changes are pushed to the view under m_syncing,
 * so that the resulting signals are not taken for user actions. Handlers that leave the shown rows
 * emit rowLeaving while m_shown still holds them, then call DisplayItem, which records the new
 * rows and emits rowShown. The header's column order and widths are converted to and from the
 * settings.
 */
#include "ListPanel.h"

#include "FileListModel.h"
#include "FileListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

// Sets a flag for a scope.
class Guard {
public:
    explicit Guard(bool& flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    // Puts back the earlier value, not false, so that a guard nested in another leaves the flag
    // set until the outer one ends.
    ~Guard() { m_flag = m_was; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

} // namespace

ListPanel::ListPanel(FileList& list, QWidget* parent)
    : QWidget(parent)
    , m_list(list)
    , m_model(new FileListModel(list, this))
    , m_view(new FileListView(list, this))
    , m_pathBox(new QLineEdit(this))
{
    // Must come before the connections below: setModel creates the view's selection model, and
    // setting another model later would leave them on the old one.
    m_view->setModel(m_model);
    m_pathBox->setReadOnly(true);
    m_pathBox->setMaxLength(1024);
    m_pathBox->setObjectName(QStringLiteral("pathBox"));
    m_pathBox->setAccessibleName(QStringLiteral("Path of the current file"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_pathBox);

    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListPanel::onSelectionChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) { onCurrentChanged(current); });
    // A model reset drops the view's selection and current index; the core list still has both, so
    // they are restored from there.
    connect(m_model, &FileListModel::rowsReset, this, &ListPanel::pushSelectionToView);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListPanel::sortByColumn);
    connect(m_view, &FileListView::emptySpaceClicked, this, &ListPanel::onEmptySpaceClicked);
    connect(m_view, &FileListView::deletePressed, this, &ListPanel::deletePressed);
    connect(m_view, &FileListView::menuRequested, this, &ListPanel::menuRequested);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &ListPanel::doubleClicked);
}

void ListPanel::initColumns(int listWidth, const settings::ListColumnSettings& saved)
{
    QHeaderView* header = m_view->horizontalHeader();
    // A list 800 pixels wide gives q = 200; a negative width counts as 0.
    const int q = std::max(listWidth, 0) / 4;
    const auto columns = m_list.columns();
    for (const ColumnInfo& c : columns)
        header->resizeSection(c.index, c.width.pixels(q));
    // Comes last so that saved widths override the defaults; without saved widths the defaults
    // stay.
    applyColumns(saved);
}

void ListPanel::applyColumns(const settings::ListColumnSettings& saved)
{
    QHeaderView* header = m_view->horizontalHeader();
    QList<int> order = defaultDisplayOrder(m_list.kind());
    if (const auto stored = settings::parseColumnOrder(saved.order, m_list.columnCount()))
        order = *stored;
    // Fills the visual places from the left, so places before `visual` are already final. For the
    // order 2, 0, 1 the first step moves column 2 to the front, and the other two are then in
    // place.
    for (int visual = 0; visual < order.size(); ++visual)
        header->moveSection(header->visualIndex(order[visual]), visual);

    const QList<int> widths = settings::parseColumnWidths(saved.widths, m_list.columnCount());
    for (int i = 0; i < widths.size(); ++i) {
        // A width of 0 hides a column (the show/hide preferences).
        if (widths[i] == 0) {
            header->hideSection(i);
        } else {
            header->showSection(i);
            header->resizeSection(i, widths[i]);
        }
    }
}

settings::ListColumnSettings ListPanel::columnSettings() const
{
    const QHeaderView* header = m_view->horizontalHeader();
    QList<int> order;
    QList<int> widths;
    // The two lists are indexed differently: order[visual] holds a logical column, while widths[i]
    // belongs to logical column i wherever it is displayed.
    for (int visual = 0; visual < header->count(); ++visual)
        order << header->logicalIndex(visual);
    for (int i = 0; i < header->count(); ++i)
        widths << (header->isSectionHidden(i) ? 0 : header->sectionSize(i));
    return settings::ListColumnSettings::fromColumns(order, widths);
}

void ListPanel::setColours(const settings::ListColours& colours)
{
    m_model->setColours(colours);
}

void ListPanel::DisplayItem(int row)
{
    m_pathBox->setText(m_list.GetItemPath(row));
    m_pathBox->setCursorPosition(0);
    // Recorded before the signal, so that a receiver of rowShown that asks for shownRows() gets
    // the new rows.
    m_shown = ShownRows::of(m_list, row);
    emit rowShown(row);
}

void ListPanel::focusRow(int row)
{
    {
        // With notifications off and the view synced under m_syncing, neither handler reacts to
        // the intermediate states; DisplayItem below shows the result once. No rowLeaving is
        // emitted here.
        const NotifyOff quiet(m_list);
        m_list.selection().clear();
        if (row >= 0)
            m_list.selection().setSelected(row, true);
        m_list.setCurrentItem(row);
        pushSelectionToView();
    }
    m_view->setFocus();
    DisplayItem(row);
}

void ListPanel::sortByColumn(int column)
{
    const int found = m_list.sortByHeaderClick(column);
    m_view->horizontalHeader()->setSortIndicator(
        column, m_list.sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    focusRow(found);
}

void ListPanel::selectAllItems()
{
    // The editors go from the rows they showed to every row.
    emit rowLeaving(m_list.currentItem());
    m_list.SelectAllItems();
    // The push silences the selection handlers, so DisplayItem has to be called explicitly
    // afterwards.
    pushSelectionToView();
    DisplayItem(m_list.currentItem());
}

void ListPanel::invertSelection()
{
    emit rowLeaving(m_list.currentItem());
    m_list.InvertSelection();
    pushSelectionToView();
    DisplayItem(m_list.currentItem());
}

void ListPanel::pushSelectionToView()
{
    const Guard syncing(m_syncing);
    QItemSelectionModel* sel = m_view->selectionModel();
    QItemSelection selection;
    const RowSelection& rows = m_list.selection();
    const int lastColumn = m_model->columnCount() - 1;
    // Runs of selected rows become one range each.
    for (int r = rows.next(-1); r >= 0;) {
        int end = r;
        while (end + 1 < rows.rowCount() && rows.isSelected(end + 1))
            ++end;
        selection.select(m_model->index(r, 0), m_model->index(end, lastColumn));
        r = rows.next(end);
    }
    sel->select(selection, QItemSelectionModel::ClearAndSelect);
    const int current = m_list.currentItem();
    if (current >= 0) {
        const int column = sel->currentIndex().isValid() ? sel->currentIndex().column() : 0;
        const QModelIndex index = m_model->index(current, column);
        // NoUpdate moves only the current index; a selecting command would alter the selection
        // just set. The column is kept so that the focus cell does not jump sideways.
        sel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_view->scrollTo(index);
    } else {
        sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void ListPanel::refreshRows()
{
    m_model->recordsChanged();
}

void ListPanel::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (m_syncing)
        return;
    // The core selection is updated even when notifications are off; only the reaction of the
    // editors further down depends on them.
    RowSelection& rows = m_list.selection();
    for (const QItemSelectionRange& range : deselected)
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.setSelected(r, false);
    // A range may be deselected in one column and still selected in the
    // others; the rows of `selected` and what the view still holds win.
    QItemSelectionModel* sel = m_view->selectionModel();
    for (const QItemSelectionRange& range : deselected)
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (sel->isSelected(m_model->index(r, 0)))
                rows.setSelected(r, true);
    for (const QItemSelectionRange& range : selected)
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.setSelected(r, true);
    // The editors show the selected rows: when they change (a row added
    // with Ctrl or Shift, Select All in the view, a row taken out), the
    // shown rows are left, as when the current row moves, and the new ones
    // shown.
    if (!m_list.notifyEnabled())
        return;
    const int current = m_list.currentItem();
    // After a plain click from row 3 to row 5, onCurrentChanged has already shown row 5, so the
    // rows compare equal here and are not shown twice.
    if (ShownRows::of(m_list, current) == m_shown)
        return;
    // When rows 3 and 4 were shown and row 5 is clicked, `current` is already 5 here; shownRows()
    // still gives 3 and 4, the rows being left.
    emit rowLeaving(current);
    DisplayItem(current);
}

void ListPanel::onCurrentChanged(const QModelIndex& current)
{
    if (m_syncing || !m_list.notifyEnabled())
        return;
    const int row = current.isValid() ? current.row() : -1;
    // Moving to another column of the same row also changes the view's current index, but not the
    // file.
    if (row == m_list.currentItem())
        return;
    // Within the same selection of several rows (a click starts by moving
    // the current row, the selection follows; Ctrl+arrows) the editors go
    // on showing those rows: only the path box and the current file move.
    const ShownRows next = ShownRows::of(m_list, row);
    // For several rows the comparison ignores the current row, so this holds while the selected
    // set is unchanged. The selection is the core's, which a click has not updated yet.
    if (next.isSeveral() && next == m_shown) {
        m_list.setCurrentItem(row);
        m_shown.row = row;
        m_pathBox->setText(m_list.GetItemPath(row));
        m_pathBox->setCursorPosition(0);
        emit currentMoved(row);
        return;
    }
    // Must precede setCurrentItem, which replaces the row passed here.
    emit rowLeaving(m_list.currentItem());
    m_list.setCurrentItem(row);
    DisplayItem(row);
}

void ListPanel::onEmptySpaceClicked()
{
    if (!m_list.notifyEnabled())
        return;
    // The view reports the click after its base class has handled the press, so any change of
    // selection has already gone through onSelectionChanged.
    emit rowLeaving(m_list.currentItem());
    m_list.setCurrentItem(-1);
    DisplayItem(-1);
}

} // namespace zr::gui
