#include "EditorPages.h"

#include "tags/Genres.h"
#include "workspace/FileList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

using settings::TagField;

struct FieldRow {
    TagField field;
    const char* label;
    int column; // the list column the field shows
    int row;    // grid row
    int gridColumn;
};

constexpr FieldRow kFields[] = {
    { settings::FieldTitle, "Title", col::Title, 0, 0 },
    { settings::FieldArtist, "Artist", col::Artist, 1, 0 },
    { settings::FieldAlbum, "Album", col::Album, 2, 0 },
    { settings::FieldYear, "Year", col::Year, 3, 0 },
    { settings::FieldGenre, "Genre", col::Genre, 4, 0 },
    { settings::FieldComment, "Comment", col::Comment, 5, 0 },
    { settings::FieldTrack, "Track", col::Track, 6, 0 },
};

constexpr const char* kButtons[] = { "Case", "Empty", "All", "None", "Invert" };

} // namespace

TagFieldsPage::TagFieldsPage(ListKind kind, const settings::TagBoxSettings::Ticks& ticks, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    for (const FieldRow& f : kFields) {
        auto* check = new QCheckBox(QString::fromLatin1(f.label), this);
        check->setChecked(ticks[std::size_t(f.field)]);
        check->setEnabled(false);
        m_checks[std::size_t(f.field)] = check;
        if (f.field == settings::FieldGenre) {
            m_genre = new QComboBox(this);
            m_genre->setEditable(kind == ListKind::V2);
            for (int i = 0; i < kGenreCount; ++i)
                m_genre->addItem(GenreName(i));
            m_genre->model()->sort(0);
            m_genre->setEnabled(false);
            m_genre->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            m_genre->setMinimumContentsLength(10);
            grid->addWidget(check, f.row, f.gridColumn);
            grid->addWidget(m_genre, f.row, f.gridColumn + 1, 1, 2);
            continue;
        }
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        m_edits[std::size_t(f.field)] = edit;
        grid->addWidget(check, f.row, f.gridColumn);
        const bool shortField = f.field == settings::FieldYear || f.field == settings::FieldTrack;
        if (shortField) {
            edit->setMaximumWidth(70);
            grid->addWidget(edit, f.row, f.gridColumn + 1);
        } else {
            grid->addWidget(edit, f.row, f.gridColumn + 1, 1, 2);
        }
    }
    grid->setColumnStretch(2, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    for (const char* text : kButtons) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setEnabled(false);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->addLayout(grid, 1);
    row->addLayout(buttons);
}

void TagFieldsPage::showRow(const FileList& list, int row)
{
    for (const FieldRow& f : kFields) {
        const QString text = row >= 0 ? list.cellText(row, f.column) : QString();
        if (f.field == settings::FieldGenre) {
            const QString genre = row >= 0 ? text : QStringLiteral("Other");
            const int index = m_genre->findText(genre, Qt::MatchFixedString);
            if (index >= 0)
                m_genre->setCurrentIndex(index);
            else if (m_genre->isEditable())
                m_genre->setEditText(genre);
            else
                m_genre->setCurrentIndex(m_genre->findText(QStringLiteral("Other")));
            continue;
        }
        QLineEdit* edit = m_edits[std::size_t(f.field)];
        edit->setText(text);
        edit->setCursorPosition(0);
    }
}

settings::TagBoxSettings::Ticks TagFieldsPage::ticks() const
{
    settings::TagBoxSettings::Ticks t {};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = m_checks[i]->isChecked();
    return t;
}

QWidget* TagFieldsPage::firstField() const
{
    return m_edits[std::size_t(settings::FieldTitle)];
}

} // namespace zr::gui
