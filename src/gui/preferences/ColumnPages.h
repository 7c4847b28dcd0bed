#pragma once

#include "ColumnMoves.h"
#include "PreferencesPage.h"
#include "workspace/Columns.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace zr::gui {

// The two column pages share one shape: a list of chosen column names on
// the left, the other names on the right, "<<Add", "Remove>>", "<<Add All",
// "Remove All>>" between them and "Up"/"Down" beside the chosen list. The
// names are the headings of the list's column table.
class ColumnListsPage : public PreferencesPage {
    Q_OBJECT
public:
    QListWidget* chosenBox() const { return m_chosen; }
    QListWidget* otherBox() const { return m_other; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* addAllButton() const { return m_addAll; }
    QPushButton* removeAllButton() const { return m_removeAll; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }

    // The names of a box, top to bottom.
    static QStringList names(const QListWidget* box);

protected:
    ColumnListsPage(ListKind list, const QString& groupTitle, const QString& chosenTitle, const QString& otherTitle,
        bool otherSorted, const QString& hint, QWidget* parent);

    // Fills the boxes: `chosen` in its order on the left, the rest of the
    // table on the right.
    void fill(const QList<int>& chosen, const QList<int>& rest);
    // The column indices of a box's names (unknown names are left out).
    QList<int> columns(const QListWidget* box) const;

    ListKind m_list;
    QGroupBox* m_group = nullptr;

private:
    columnmoves::Entries entries(const QListWidget* box) const;
    void setEntries(QListWidget* box, const columnmoves::Entries& entries);
    void move(bool toChosen, bool all);
    void reorder(bool up);

    bool m_otherSorted;
    QListWidget* m_chosen = nullptr;
    QListWidget* m_other = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_addAll = nullptr;
    QPushButton* m_removeAll = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};

// "ID3v1.1 Export Tags" / "ID3v2.x Export Tags": which columns Export Data
// writes and in which order, whether it asks first, and the file format.
class ExportColumnsPage : public ColumnListsPage {
    Q_OBJECT
public:
    ExportColumnsPage(ListKind list, QWidget* parent = nullptr);
    void load(const settings::Settings& settings) override;
    bool save(settings::Settings& settings) override;

    QCheckBox* promptBox() const { return m_prompt; }
    QComboBox* formatBox() const { return m_format; }

private:
    QCheckBox* m_prompt = nullptr;
    QComboBox* m_format = nullptr;
    int m_loadedFormat = 0;
};

// "ID3v1.1 Show/Hide Columns" / "ID3v2.x Show/Hide Columns": which columns
// the list shows, in which order. A hidden column has width 0 and comes
// after the shown ones.
class ShowHideColumnsPage : public ColumnListsPage {
    Q_OBJECT
public:
    ShowHideColumnsPage(ListKind list, int listWidth, QWidget* parent = nullptr);
    void load(const settings::Settings& settings) override;
    bool save(settings::Settings& settings) override;

private:
    int m_listWidth;
    QList<int> m_widths;
};

// The settings list of a list kind.
settings::FileList settingsList(ListKind list);

// The columns of a list after the show/hide choice: the shown columns in
// their order, then the hidden ones; hidden columns get width 0, a shown
// column of width 0 (or of unknown width) gets its default width from the
// list's width, every other shown column keeps its width.
settings::ListColumnSettings showHideColumns(
    ListKind list, const QList<int>& shown, const QList<int>& hidden, const QList<int>& widths, int listWidth);

} // namespace zr::gui
