#include "RenamePreviewDialog.h"

#include "platform/FileException.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cerrno>

namespace zr::gui {

PreviewMark previewMark(const PlannedMove& move)
{
    if (!move.failure.isOk())
        return move.failure.osError == EEXIST || move.failure.osError == ENOTEMPTY ? PreviewMark::Collision
                                                                                       : PreviewMark::Fails;
    return move.newPath == move.oldPath ? PreviewMark::Unchanged : PreviewMark::Renamed;
}

QString previewMarkText(const PlannedMove& move)
{
    switch (previewMark(move)) {
    case PreviewMark::Renamed:
        return {};
    case PreviewMark::Unchanged:
        return QStringLiteral("unchanged");
    case PreviewMark::Collision:
        return QStringLiteral("collision: the name is taken");
    case PreviewMark::Fails:
        break;
    }
    return QStringLiteral("cannot be renamed: ") + move.failure.GetStatusText();
}

RenamePreviewModel::RenamePreviewModel(QList<PlannedMove> plan, QObject* parent)
    : QAbstractTableModel(parent)
    , m_plan(std::move(plan))
{
}

int RenamePreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_plan.size());
}

int RenamePreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RenamePreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_plan.size())
        return {};
    const PlannedMove& m = m_plan[index.row()];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case OldPath:
            return m.oldPath;
        case NewPath:
            return m.failure.isOk() ? m.newPath : QString();
        case Note:
            return previewMarkText(m);
        }
    }
    if (role == Qt::ForegroundRole) {
        switch (previewMark(m)) {
        case PreviewMark::Collision:
        case PreviewMark::Fails:
            return QBrush(QColor(0xb0, 0x00, 0x20));
        case PreviewMark::Unchanged:
            return QBrush(QColor(0x70, 0x70, 0x70));
        case PreviewMark::Renamed:
            break;
        }
    }
    if (role == Qt::UserRole)
        return int(previewMark(m));
    return {};
}

QVariant RenamePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case OldPath:
        return QStringLiteral("Old Path");
    case NewPath:
        return QStringLiteral("New Path");
    case Note:
        return QStringLiteral("Note");
    }
    return {};
}

RenamePreviewDialog::RenamePreviewDialog(QList<PlannedMove> plan, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rename Preview"));
    setObjectName(QStringLiteral("renamePreview"));
    resize(900, 480);
    int renamed = 0, unchanged = 0, problems = 0;
    for (const PlannedMove& m : plan) {
        switch (previewMark(m)) {
        case PreviewMark::Renamed:
            ++renamed;
            break;
        case PreviewMark::Unchanged:
            ++unchanged;
            break;
        default:
            ++problems;
        }
    }
    m_model = new RenamePreviewModel(std::move(plan), this);

    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(QStringLiteral("%1 file(s): %2 get a new name, %3 stay as they are, %4 cannot be renamed")
                               .arg(m_model->rowCount())
                               .arg(renamed)
                               .arg(unchanged)
                               .arg(problems),
        this);
    layout->addWidget(m_summary);

    m_view = new QTreeView(this);
    m_view->setAccessibleName(QStringLiteral("Old and new names"));
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true); // rows are laid out lazily
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setModel(m_model);
    m_view->header()->setStretchLastSection(true);
    m_view->header()->resizeSection(RenamePreviewModel::OldPath, 360);
    m_view->header()->resizeSection(RenamePreviewModel::NewPath, 360);
    layout->addWidget(m_view, 1);

    m_show = new QCheckBox(QStringLiteral("&Show this preview before names change"), this);
    m_show->setChecked(true);
    layout->addWidget(m_show);

    auto* buttons = new QDialogButtonBox(this);
    m_rename = buttons->addButton(QStringLiteral("Rename"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_rename->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool RenamePreviewDialog::keepShowing() const
{
    return m_show->isChecked();
}

bool DialogRenamePreviewer::confirm(QWidget* parent, const QList<PlannedMove>& plan, bool& keepShowing)
{
    RenamePreviewDialog dialog(plan, parent);
    const bool go = dialog.exec() == QDialog::Accepted;
    keepShowing = dialog.keepShowing();
    return go;
}

} // namespace zr::gui
