#pragma once

#include "workspace/FileList.h"

#include <QElapsedTimer>
#include <QTableView>

namespace zr::gui {

// The table view of one list: a virtual report list over FileListModel with
// the list's own keys (Delete, Enter), type-ahead through the core's find,
// a click on empty space and the context menu reported to its owner.
class FileListView : public QTableView {
    Q_OBJECT
public:
    explicit FileListView(FileList& list, QWidget* parent = nullptr);

    void keyboardSearch(const QString& search) override;
    // What an empty list says instead (how to start, or why it is empty).
    void setEmptyHint(const QString& hint);
    const QString& emptyHint() const { return m_emptyHint; }

signals:
    void deletePressed();     // Delete without Ctrl
    void emptySpaceClicked(); // a click below or beside the rows
    void menuRequested(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FileList& m_list;
    QString m_search;
    QString m_emptyHint;
    QElapsedTimer m_searchClock;
};

} // namespace zr::gui
