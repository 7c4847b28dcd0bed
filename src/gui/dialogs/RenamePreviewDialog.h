#pragma once

#include "commands/NamingPlans.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeView;

namespace zr::gui {

// What the preview says of one planned row.
enum class PreviewMark {
    Renamed,   // the file gets a new path
    Unchanged, // the name stays as it is
    Collision, // another file has (or would by then have) the name
    Fails,     // the name cannot be built or the file cannot be moved
};

// The size the preview opens at: the size it was left at when that is a
// size the dialog can have (at least its smallest), else its own size;
// either made to fit `room` (the screen less the window frame).
QSize previewOpenSize(const QSize& stored, const QSize& room);

// The mark of a row: no window needed.
PreviewMark previewMark(const PlannedMove& move);
QString previewMarkText(const PlannedMove& move);

// The rows of the preview, read straight from the plan (nothing is copied
// into items, so a plan of 100,000 files opens at once).
class RenamePreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { OldPath, NewPath, Note, ColumnCount };

    explicit RenamePreviewModel(QList<PlannedMove> plan, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<PlannedMove>& plan() const { return m_plan; }

private:
    QList<PlannedMove> m_plan;
};

// "Rename Preview": old and new path of every selected file, with the rows
// that stay, collide or cannot be renamed marked, before Rename Files,
// Create Directory or Clean Filenames change any name. "Rename" goes on,
// "Cancel" leaves every file alone; the check box turns the preview off.
class RenamePreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `size`: the size it was left at last time (invalid: its own size).
    RenamePreviewDialog(QList<PlannedMove> plan, QWidget* parent = nullptr, const QSize& size = {});

    // "Show this preview before names change".
    bool keepShowing() const;

    QTreeView* view() const { return m_view; }
    RenamePreviewModel* model() const { return m_model; }
    QPushButton* renameButton() const { return m_rename; }
    QPushButton* cancelButton() const { return m_cancel; }
    QCheckBox* showBox() const { return m_show; }
    QLabel* summary() const { return m_summary; }
    // The whole old path, new path and note of the current row, under the
    // list.
    QLabel* details() const { return m_details; }

private:
    void showDetails(const QModelIndex& current);

    RenamePreviewModel* m_model = nullptr;
    QTreeView* m_view = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_details = nullptr;
    QCheckBox* m_show = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_cancel = nullptr;
};

// What the preview hands back besides go or stop.
struct PreviewState {
    bool keepShowing = true; // false when the user turned the preview off
    QSize size;              // in: the size it was left at (invalid: its own); out: the size it is left at now
};

// The preview as the main window asks for it; tests answer it without a
// modal loop.
class RenamePreviewer {
public:
    virtual ~RenamePreviewer() = default;
    // True to go on.
    virtual bool confirm(QWidget* parent, const QList<PlannedMove>& plan, PreviewState& state) = 0;
};

class DialogRenamePreviewer : public RenamePreviewer {
public:
    bool confirm(QWidget* parent, const QList<PlannedMove>& plan, PreviewState& state) override;
};

} // namespace zr::gui
