#include "FileListView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace zr::gui {

FileListView::FileListView(FileList& list, QWidget* parent)
    : QTableView(parent)
    , m_list(list)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the list for the editor below; the arrows move between rows.
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Every row has the same height: the view never measures rows, which
    // keeps scrolling through 100,000 rows instant.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setMinimumSectionSize(0);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    m_searchClock.start();
}

void FileListView::keyboardSearch(const QString& search)
{
    if (search.isEmpty() || m_list.rowCount() == 0)
        return;
    // Characters typed within the keyboard interval add to the search; a
    // pause starts a new one. A new search starts after the current row, a
    // longer one at it, so that typing "b", "e" narrows down in place.
    const bool fresh = m_searchClock.restart() > QApplication::keyboardInputInterval() || m_search.isEmpty();
    m_search = fresh ? search : m_search + search;
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    int start = fresh ? current + 1 : std::max(current, 0);
    if (start >= m_list.rowCount())
        start = 0;
    // Repeating one letter steps through the names that start with it.
    QString text = m_search;
    if (text.size() > 1 && text.count(text.at(0)) == text.size()) {
        text = text.left(1);
        start = current + 1 < m_list.rowCount() ? current + 1 : 0;
    }
    const int row = m_list.findItem(text, start, FileList::FindMode::Partial);
    if (row < 0)
        return;
    const QModelIndex target = model()->index(row, currentIndex().isValid() ? currentIndex().column() : 0);
    setCurrentIndex(target);
    scrollTo(target);
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
            emit deletePressed();
            event->accept();
            return;
        }
        // Enter alone does nothing in a list (Ctrl+Enter is the window's
        // "Play").
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void FileListView::mousePressEvent(QMouseEvent* event)
{
    const bool onRow = indexAt(event->position().toPoint()).isValid();
    QTableView::mousePressEvent(event);
    if (!onRow && event->button() == Qt::LeftButton)
        emit emptySpaceClicked();
}

void FileListView::focusInEvent(QFocusEvent* event)
{
    // Qt's item views make the first row current when they get the focus
    // without one; a list with no current file must stay so (the window
    // shows no file then).
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void FileListView::contextMenuEvent(QContextMenuEvent* event)
{
    // The context-menu key opens the menu at the mouse position, as a right
    // click does.
    const QPoint pos = event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : QCursor::pos();
    emit menuRequested(pos);
    event->accept();
}

void FileListView::setEmptyHint(const QString& hint)
{
    if (hint == m_emptyHint)
        return;
    m_emptyHint = hint;
    viewport()->update();
}

void FileListView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (m_emptyHint.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(12, 12, -12, -12);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_emptyHint);
}

} // namespace zr::gui
