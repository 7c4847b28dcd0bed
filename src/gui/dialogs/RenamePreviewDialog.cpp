/*
 * Shows a planned batch of renames as a table and returns the user's go or stop; no file is moved
 * here. previewMark sorts each planned move into one of four marks, and the summary counts, row
 * colours, notes and first selected row all derive from it, so they agree. The dialog hands the
 * plan to RenamePreviewModel and from then on reads it through the model. DialogRenamePreviewer
 * runs the dialog modally and carries the check box and final size back in PreviewState.
 */
#include "RenamePreviewDialog.h"

#include "platform/FileException.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <cerrno>

namespace zr::gui {

namespace {

// The preview's own size, and the smallest it keeps from a stored size
// (below it the list and the buttons would not fit).
constexpr QSize kOwnSize(900, 480);
constexpr QSize kSmallestSize(360, 240);
// The window frame around the dialog.
constexpr QSize kFrame(16, 48);

} // namespace

// Both sides must reach the minimum, or the stored size is dropped whole; an invalid size (-1 by
// -1) fails this test too. The room is raised to the minimum first, so a tiny screen cannot push
// the dialog below 360x240. In a room of 1000x900, a stored 1200x700 opens at 1000x700, and a
// stored 1200x200 opens at 900x480.
QSize previewOpenSize(const QSize& stored, const QSize& room)
{
    const bool usable = stored.width() >= kSmallestSize.width() && stored.height() >= kSmallestSize.height();
    return (usable ? stored : kOwnSize).boundedTo(room.expandedTo(kSmallestSize));
}

// The failure is tested before the paths, so a failed move is never reported as unchanged, even
// when both paths are equal. ENOTEMPTY counts as a collision because it reports a target directory
// that exists and has content.
PreviewMark previewMark(const PlannedMove& move)
{
    if (!move.failure.isOk())
        return move.failure.osError == EEXIST || move.failure.osError == ENOTEMPTY ? PreviewMark::Collision
                                                                                   : PreviewMark::Fails;
    // The comparison is case-sensitive: "a.MP3" to "a.mp3" counts as renamed.
    return move.newPath == move.oldPath ? PreviewMark::Unchanged : PreviewMark::Renamed;
}

QString previewMarkText(const PlannedMove& move)
{
    switch (previewMark(move)) {
    case PreviewMark::Renamed:
        // An empty text means there is nothing to note; showDetails relies on this to leave out
        // the note line.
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

// The plan stays fixed for the model's lifetime, so the model needs no change or reset signals.
RenamePreviewModel::RenamePreviewModel(QList<PlannedMove> plan, QObject* parent)
    : QAbstractTableModel(parent)
    , m_plan(std::move(plan))
{
}

int RenamePreviewModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows have no children. Returning the plan size for it would
    // make the tree view nest the whole list under each row.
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
            // A failed move shows no new path; the note column gives the reason instead.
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
    // The bare mark, for code that needs the state of a row without comparing note texts.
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

RenamePreviewDialog::RenamePreviewDialog(QList<PlannedMove> plan, QWidget* parent, const QSize& size)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rename Preview"));
    setObjectName(QStringLiteral("renamePreview"));
    // The parent's screen comes first, so the size fits the monitor the user is working on. With
    // no screen at all, the dialog's own size serves as the room.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() - kFrame : kOwnSize;
    resize(previewOpenSize(size, room));
    int renamed = 0, unchanged = 0, problems = 0;
    for (const PlannedMove& m : plan) {
        switch (previewMark(m)) {
        case PreviewMark::Renamed:
            ++renamed;
            break;
        case PreviewMark::Unchanged:
            ++unchanged;
            break;
        // Collisions and failures are counted together, so the three counts add up to the number
        // of rows.
        default:
            ++problems;
        }
    }
    // The counting above has to come before this move; from here on the plan is read through
    // m_model, as the summary does for its total.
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
    // The model is set before the header is sized, because resizeSection does nothing for a
    // section that does not exist yet. The selection model connected further down also comes from
    // this call.
    m_view->setModel(m_model);
    m_view->header()->setStretchLastSection(true);
    m_view->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->header()->resizeSection(RenamePreviewModel::OldPath, 340);
    m_view->header()->resizeSection(RenamePreviewModel::NewPath, 340);
    layout->addWidget(m_view, 1);
    // The whole texts of the current row, however narrow the columns.
    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("previewDetails"));
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain text keeps a file name containing markup characters from being rendered as rich text.
    m_details->setTextFormat(Qt::PlainText);
    // Room for three lines is reserved, so the list above does not change height between rows with
    // short details.
    m_details->setMinimumHeight(m_details->fontMetrics().lineSpacing() * 3);
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_details);
    // Connected before the first row is made current, so that selection already fills the details.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) { showDetails(current); });
    // The first row that needs a look (a collision or a failure), else the
    // first row.
    int first = 0;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (previewMark(m_model->plan()[r]) == PreviewMark::Collision
            || previewMark(m_model->plan()[r]) == PreviewMark::Fails) {
            first = r;
            break;
        }
    }
    // An empty plan has no row to select, and the details stay blank.
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(first, 0));

    m_show = new QCheckBox(QStringLiteral("&Show this preview before names change"), this);
    m_show->setChecked(true);
    layout->addWidget(m_show);

    auto* buttons = new QDialogButtonBox(this);
    m_rename = buttons->addButton(QStringLiteral("Rename"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Enter confirms the renames.
    m_rename->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The new path appears only for a move that succeeds in the plan and changes the name. Such a row
// reads old path, then the arrow and new path; an unchanged row reads old path, then "unchanged";
// a failed row reads old path, then the reason.
void RenamePreviewDialog::showDetails(const QModelIndex& current)
{
    if (!current.isValid()) {
        m_details->clear();
        return;
    }
    const PlannedMove& m = m_model->plan()[current.row()];
    QString text = m.oldPath;
    if (m.failure.isOk() && m.newPath != m.oldPath)
        text += QStringLiteral("\n\u2192 ") + m.newPath;
    const QString note = previewMarkText(m);
    if (!note.isEmpty())
        text += QStringLiteral("\n") + note;
    m_details->setText(text);
}

bool RenamePreviewDialog::keepShowing() const
{
    return m_show->isChecked();
}

bool DialogRenamePreviewer::confirm(QWidget* parent, const QList<PlannedMove>& plan, PreviewState& state)
{
    RenamePreviewDialog dialog(plan, parent, state.size);
    const bool go = dialog.exec() == QDialog::Accepted;
    // The state is written back on Cancel as well, so unticking the box or resizing the dialog
    // counts even when the renames are called off.
    state.keepShowing = dialog.keepShowing();
    state.size = dialog.size();
    return go;
}

} // namespace zr::gui
