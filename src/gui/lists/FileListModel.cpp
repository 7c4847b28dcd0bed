#include "FileListModel.h"

#include "settings/ValueEncoding.h"

#include <QColor>
#include <cstdlib>

namespace zr::gui {

namespace {

// The least difference in lightness between a row's text and its fill for
// the text to be read easily.
constexpr int kLeastContrast = 96;

} // namespace

QColor toQColor(std::uint32_t colour)
{
    using namespace settings;
    return QColor(colourRed(colour), colourGreen(colour), colourBlue(colour));
}

QColor readableTextOn(const QColor& background)
{
    return background.lightness() >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

FileListModel::FileListModel(FileList& list, QObject* parent)
    : QAbstractTableModel(parent)
    , m_list(list)
    , m_colours(settings::ListColours::defaults(
          list.kind() == ListKind::V1 ? settings::FileList::Id3v1 : settings::FileList::Id3v2))
{
    m_list.setObserver(this);
}

FileListModel::~FileListModel()
{
    m_list.setObserver(nullptr);
}

void FileListModel::setColours(const settings::ListColours& colours)
{
    m_colours = colours;
    recordsChanged();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_list.rowCount();
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    // Constant, also with no rows, so that the header keeps its sections.
    return parent.isValid() ? 0 : m_list.columnCount();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_list.rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return m_list.cellText(row, index.column());
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // Untagged files in their colours on every row; other even rows
        // (0, 2, ...) in the alternate colours; odd tagged rows black on
        // white.
        const bool untagged = m_list.cellText(row, col::TagInfo).startsWith(QLatin1String("No"));
        const bool background = role == Qt::BackgroundRole;
        const bool defaults = m_colours
            == settings::ListColours::defaults(
                m_list.kind() == ListKind::V1 ? settings::FileList::Id3v1 : settings::FileList::Id3v2);
        if (defaults) {
            // The default colours: plain rows take the palette's own (a dark
            // theme stays dark), coloured rows get the text colour their
            // background's lightness asks for.
            if (!untagged && row % 2 != 0)
                return {};
            const QColor fill = toQColor(untagged ? m_colours.untagged : m_colours.alternate);
            if (background)
                return fill;
            // The text colour the Colors page shows, unless it cannot be
            // read on the fill.
            const QColor text = toQColor(untagged ? m_colours.untaggedText : m_colours.text);
            return std::abs(text.lightness() - fill.lightness()) >= kLeastContrast ? text : readableTextOn(fill);
        }
        if (untagged)
            return toQColor(background ? m_colours.untagged : m_colours.untaggedText);
        if (row % 2 == 0)
            return toQColor(background ? m_colours.alternate : m_colours.text);
        return background ? QColor(Qt::white) : QColor(Qt::black);
    }
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto columns = m_list.columns();
    if (section < 0 || section >= int(columns.size()))
        return {};
    return QString::fromLatin1(columns[std::size_t(section)].header);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == col::FileName && m_renamer)
        f |= Qt::ItemIsEditable;
    return f;
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != col::FileName || !m_renamer)
        return false;
    const QString name = value.toString();
    if (name == m_list.cellText(index.row(), col::FileName))
        return false;
    const bool ok = m_renamer(index.row(), name);
    // The status column shows the outcome either way.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return ok;
}

void FileListModel::recordsChanged()
{
    if (m_list.rowCount() > 0)
        emit dataChanged(index(0, 0), index(m_list.rowCount() - 1, columnCount() - 1));
}

void FileListModel::rowsAboutToChange()
{
    if (m_resetDepth++ == 0)
        beginResetModel();
}

void FileListModel::rowsChanged()
{
    if (--m_resetDepth == 0) {
        endResetModel();
        emit rowsReset();
    }
}

} // namespace zr::gui
