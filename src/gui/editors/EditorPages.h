#pragma once

#include "settings/TagBoxes.h"
#include "workspace/Columns.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zr {
class FileList;
}

namespace zr::gui {

// The field page of one tag version under the lists: the seven fields of
// the current file with their check boxes and the Case, Empty, All, None and
// Invert buttons. For now the page shows the current row; editing and
// writing come with the tag editors, so the fields are read-only and the
// buttons are disabled.
class TagFieldsPage : public QWidget {
    Q_OBJECT
public:
    TagFieldsPage(ListKind kind, const settings::TagBoxSettings::Ticks& ticks, QWidget* parent = nullptr);

    // Fills the fields from a row of the list (-1 empties them).
    void showRow(const FileList& list, int row);
    // The check boxes' ticks, as the settings keep them.
    settings::TagBoxSettings::Ticks ticks() const;

    QLineEdit* field(settings::TagField field) const { return m_edits[std::size_t(field)]; }
    QComboBox* genreBox() const { return m_genre; }
    // The first field (where F4 goes).
    QWidget* firstField() const;

private:
    ListKind m_kind;
    std::array<QLineEdit*, settings::TagFieldCount> m_edits {};
    std::array<QCheckBox*, settings::TagFieldCount> m_checks {};
    QComboBox* m_genre = nullptr;
};

} // namespace zr::gui
