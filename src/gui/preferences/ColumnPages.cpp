/*
 * Lets the user pick and order list columns by moving heading names between two boxes. load turns
 * stored column indices into names through fill; each button click copies the boxes into entry
 * lists, has columnmoves change them and writes them back; save maps the names to indices again
 * with columns. Nothing reaches the settings before save. load has to run first, since save relies
 * on what it remembered: the format last shown on an export page, the column widths on a show/hide
 * page.
 */
#include "ColumnPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

QPushButton* pageButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter on a page button confirms the dialog, as everywhere on a page.
    b->setAutoDefault(false);
    return b;
}

QListWidget* columnBox(const QString& title, const QString& name, QWidget* parent)
{
    auto* box = new QListWidget(parent);
    box->setObjectName(name);
    // A plain click toggles one row and leaves the others alone, so several names can be moved in
    // one go without a modifier key.
    box->setSelectionMode(QAbstractItemView::MultiSelection);
    box->setAccessibleName(title);
    return box;
}

// The export file formats, in the order of the setting's values.
constexpr const char* kFormatNames[] = { "Tab-separated text (.txt)", "CSV (.csv, RFC 4180 quoting, UTF-8)" };

} // namespace

settings::FileList settingsList(ListKind list)
{
    return list == ListKind::V1 ? settings::FileList::Id3v1 : settings::FileList::Id3v2;
}

ColumnListsPage::ColumnListsPage(ListKind list, const QString& groupTitle, const QString& chosenTitle,
    const QString& otherTitle, bool otherSorted, const QString& hint, QWidget* parent)
    : PreferencesPage(parent)
    , m_list(list)
    , m_otherSorted(otherSorted)
{
    m_group = new QGroupBox(groupTitle, this);
    m_chosen = columnBox(chosenTitle, QStringLiteral("chosenColumns"), m_group);
    m_other = columnBox(otherTitle, QStringLiteral("otherColumns"), m_group);
    auto* chosenLabel = new QLabel(chosenTitle, m_group);
    chosenLabel->setBuddy(m_chosen);
    auto* otherLabel = new QLabel(otherTitle, m_group);
    otherLabel->setBuddy(m_other);

    m_add = pageButton(QStringLiteral("<<Add"), QStringLiteral("add"), m_group);
    m_remove = pageButton(QStringLiteral("Remove>>"), QStringLiteral("remove"), m_group);
    m_addAll = pageButton(QStringLiteral("<<Add All"), QStringLiteral("addAll"), m_group);
    m_removeAll = pageButton(QStringLiteral("Remove All>>"), QStringLiteral("removeAll"), m_group);
    m_up = pageButton(QStringLiteral("Up"), QStringLiteral("up"), m_group);
    m_down = pageButton(QStringLiteral("Down"), QStringLiteral("down"), m_group);
    // The first argument of move is the direction, true meaning towards the chosen box; the second
    // takes all names instead of the selected ones.
    connect(m_add, &QPushButton::clicked, this, [this] { move(true, false); });
    connect(m_remove, &QPushButton::clicked, this, [this] { move(false, false); });
    connect(m_addAll, &QPushButton::clicked, this, [this] { move(true, true); });
    connect(m_removeAll, &QPushButton::clicked, this, [this] { move(false, true); });
    connect(m_up, &QPushButton::clicked, this, [this] { reorder(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { reorder(false); });

    auto* order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(m_up);
    order->addWidget(m_down);
    order->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : { m_add, m_remove, m_addAll, m_removeAll })
        middle->addWidget(b);
    middle->addStretch();

    auto* grid = new QGridLayout;
    grid->addWidget(chosenLabel, 0, 1);
    grid->addWidget(otherLabel, 0, 3);
    grid->addLayout(order, 1, 0);
    grid->addWidget(m_chosen, 1, 1);
    grid->addLayout(middle, 1, 2);
    grid->addWidget(m_other, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* hintLabel = new QLabel(hint, m_group);
    hintLabel->setWordWrap(true);
    // ExportColumnsPage casts this layout back to QVBoxLayout to add its rows below the hint, so a
    // change of type here must be made there too.
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addLayout(grid, 1);
    groupLayout->addWidget(hintLabel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group, 1);
}

QStringList ColumnListsPage::names(const QListWidget* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->item(i)->text();
    return out;
}

// The indices go straight into the heading list without a range check, so callers must pass only
// valid columns of this list. New entries start unselected, and whatever the boxes held before is
// replaced.
void ColumnListsPage::fill(const QList<int>& chosen, const QList<int>& rest)
{
    const QStringList all = columnNames(m_list);
    columnmoves::Entries left;
    columnmoves::Entries right;
    for (int c : chosen)
        left << columnmoves::Entry { all[c], false };
    for (int c : rest) {
        if (m_otherSorted)
            columnmoves::insertEntry(right, { all[c], false }, true);
        else
            right << columnmoves::Entry { all[c], false };
    }
    setEntries(m_chosen, left);
    setEntries(m_other, right);
}

// The boxes hold only text, so the heading is the sole link back to a column. Two columns with the
// same heading in one table could not be told apart here.
QList<int> ColumnListsPage::columns(const QListWidget* box) const
{
    QList<int> out;
    for (const QString& name : names(box)) {
        const int c = columnByName(m_list, name);
        if (c >= 0)
            out << c;
    }
    return out;
}

columnmoves::Entries ColumnListsPage::entries(const QListWidget* box) const
{
    columnmoves::Entries out;
    for (int i = 0; i < box->count(); ++i)
        out << columnmoves::Entry { box->item(i)->text(), box->item(i)->isSelected() };
    return out;
}

void ColumnListsPage::setEntries(QListWidget* box, const columnmoves::Entries& entries)
{
    box->clear();
    for (const columnmoves::Entry& e : entries) {
        // Passing the box to the constructor inserts the item at once; setSelected has no effect
        // on an item that is not yet in a list.
        auto* item = new QListWidgetItem(e.name, box);
        item->setSelected(e.selected);
    }
}

// Works on copies of both boxes, with from and to as references to those copies, so both boxes can
// be rewritten afterwards whatever the direction. Sorting applies only to names going into the
// other box; the chosen box keeps the user's order.
void ColumnListsPage::move(bool toChosen, bool all)
{
    columnmoves::Entries chosen = entries(m_chosen);
    columnmoves::Entries other = entries(m_other);
    columnmoves::Entries& from = toChosen ? other : chosen;
    columnmoves::Entries& to = toChosen ? chosen : other;
    const bool sorted = !toChosen && m_otherSorted;
    if (all)
        columnmoves::moveAll(from, to, sorted);
    else
        columnmoves::moveSelected(from, to, sorted);
    setEntries(m_chosen, chosen);
    setEntries(m_other, other);
}

void ColumnListsPage::reorder(bool up)
{
    columnmoves::Entries chosen = entries(m_chosen);
    if (up)
        columnmoves::moveUp(chosen);
    else
        columnmoves::moveDown(chosen);
    // Rebuilding the box deletes its items, so the selection survives only through the flags
    // carried in the entries.
    setEntries(m_chosen, chosen);
}

ExportColumnsPage::ExportColumnsPage(ListKind list, QWidget* parent)
    : ColumnListsPage(list, QStringLiteral("Select Columns to Export"), QStringLiteral("Selected Columns"),
        QStringLiteral("Available Columns"), false,
        QStringLiteral("Use Add or Remove Buttons to add the list columns you would like to export. To change the "
                       "order of the exported columns highlight an item and use the Up and Down buttons."),
        parent)
{
    m_prompt = new QCheckBox(QStringLiteral("Prompt me for Preferences every time Export Tags is used"), m_group);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_format = new QComboBox(m_group);
    m_format->setObjectName(QStringLiteral("format"));
    for (const char* name : kFormatNames)
        m_format->addItem(QString::fromLatin1(name));
    auto* formatLabel = new QLabel(QStringLiteral("File format:"), m_group);
    formatLabel->setBuddy(m_format);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(formatLabel);
    formatRow->addWidget(m_format);
    formatRow->addStretch();
    // The base constructor has already run and given the group its QVBoxLayout, which is what
    // makes this cast valid.
    auto* groupLayout = static_cast<QVBoxLayout*>(m_group->layout());
    groupLayout->addWidget(m_prompt);
    groupLayout->addLayout(formatRow);
}

void ExportColumnsPage::load(const settings::Settings& settings)
{
    const settings::ExportColumns& exp = settings.prefs.exportOf(settingsList(m_list));
    m_prompt->setChecked(exp.prompt);
    const int count = int(columnTable(m_list).size());
    // Out-of-range and repeated indices are dropped, the first occurrence winning. With 5 columns,
    // a stored 3, 9, 3, 0 gives chosen 3, 0 and rest 1, 2, 4, so each column ends up in exactly
    // one box.
    QList<int> chosen;
    for (int c : exp.columns)
        if (c >= 0 && c < count && !chosen.contains(c))
            chosen << c;
    QList<int> rest;
    for (int c = 0; c < count; ++c)
        if (!chosen.contains(c))
            rest << c;
    fill(chosen, rest);
    // A format the program does not know shows (and is saved as) the first.
    m_loadedFormat = settings.prefs.exportFormat == 1 ? 1 : 0;
    m_format->setCurrentIndex(m_loadedFormat);
    // An unknown stored value is marked with -1, which no selected entry has. A stored 7 shows
    // entry 0, and save then finds 0 different from -1 and writes 0, even if the user touched
    // nothing.
    if (settings.prefs.exportFormat != m_loadedFormat)
        m_loadedFormat = -1;
}

bool ExportColumnsPage::save(settings::Settings& settings)
{
    settings::ExportColumns& exp = settings.prefs.exportOf(settingsList(m_list));
    exp.prompt = m_prompt->isChecked();
    exp.columns = columns(chosenBox());
    // Both export pages show the one format: the page where it was changed
    // decides.
    if (m_format->currentIndex() != m_loadedFormat)
        settings.prefs.exportFormat = m_format->currentIndex();
    return true;
}

ShowHideColumnsPage::ShowHideColumnsPage(ListKind list, int listWidth, QWidget* parent)
    : ColumnListsPage(list, QStringLiteral("Select Columns to Show/Hide"), QStringLiteral("Show Columns"),
        QStringLiteral("Hide Columns"), true,
        QStringLiteral("Use Add or Remove Buttons to add the list columns you would like to Show/Hide. To change "
                       "the order of the columns shown, highlight an item and use the Up and Down buttons."),
        parent)
    , m_listWidth(listWidth)
{
}

void ShowHideColumnsPage::load(const settings::Settings& settings)
{
    const settings::ListColumnSettings& saved = settings.columnsOf(settingsList(m_list));
    const int count = int(columnTable(m_list).size());
    // A stored order or width list that cannot be used shows the defaults.
    const QList<int> order = settings::parseColumnOrder(saved.order, count).value_or(defaultDisplayOrder(m_list));
    // Kept for save, which needs the old widths so that columns that stay visible do not fall back
    // to their default size.
    m_widths = settings::parseColumnWidths(saved.widths, count);
    QList<int> shown;
    QList<int> hidden;
    // Order 2, 0, 1 with widths 100, 0, 50 gives shown 2, 0 and hidden 1, because widths are
    // indexed by column and not by position. A column beyond the end of the width list counts as
    // shown.
    for (int c : order)
        (c < m_widths.size() && m_widths[c] == 0 ? hidden : shown) << c;
    fill(shown, hidden);
    // The first entries are current (the keyboard starts there) but not
    // selected: the boxes take several selections, and a first entry
    // selected from the start would go along with the one the user clicks.
    for (QListWidget* box : { chosenBox(), otherBox() })
        if (box->count() > 0)
            box->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

bool ShowHideColumnsPage::save(settings::Settings& settings)
{
    settings.columnsOf(settingsList(m_list))
        = showHideColumns(m_list, columns(chosenBox()), columns(otherBox()), m_widths, m_listWidth);
    return true;
}

// Builds an order holding each column of the table exactly once, and a width for each. For widths
// 120, 0, 80 with shown 2, 1 and hidden 0, the order is 2, 1, 0; column 2 keeps 80, column 1 gets
// its default and column 0 drops to 0.
settings::ListColumnSettings showHideColumns(
    ListKind list, const QList<int>& shown, const QList<int>& hidden, const QList<int>& widths, int listWidth)
{
    const auto table = columnTable(list);
    const int count = int(table.size());
    // Default widths are computed from a quarter of the list width: 800 gives 200. A negative
    // width counts as 0.
    const int q = std::max(listWidth, 0) / 4;
    QList<int> newWidths;
    // Missing widths become 0, which the loops below read as a request for the default, and
    // surplus ones are cut off.
    for (int c = 0; c < count; ++c)
        newWidths << (c < widths.size() ? widths[c] : 0);
    QList<int> order;
    for (int c : shown) {
        // Invalid and repeated indices are skipped. As the shown columns come first, a column
        // named in both lists stays shown.
        if (c < 0 || c >= count || order.contains(c))
            continue;
        order << c;
        if (newWidths[c] == 0)
            newWidths[c] = table[std::size_t(c)].width.pixels(q);
    }
    for (int c : hidden) {
        if (c < 0 || c >= count || order.contains(c))
            continue;
        order << c;
        // The zero is what marks the column as hidden when the page is loaded again; its former
        // width is not kept.
        newWidths[c] = 0;
    }
    // A column in neither box (cannot happen from the page) stays shown.
    for (int c = 0; c < count; ++c) {
        if (order.contains(c))
            continue;
        order << c;
        if (newWidths[c] == 0)
            newWidths[c] = table[std::size_t(c)].width.pixels(q);
    }
    return settings::ListColumnSettings::fromColumns(order, newWidths);
}

} // namespace zr::gui
