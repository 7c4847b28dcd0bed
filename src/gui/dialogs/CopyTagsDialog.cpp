/*
 * Lets the user tick which tag fields are copied between ID3v1.1 and ID3v2.x, and whether to be
 * asked each time. The constructor fills the check boxes from the caller's values, and three
 * buttons change the field boxes in bulk. Nothing is written back to the caller, who reads the
 * result through fields() and prompt(). An index stands for the same field in the names, the boxes
 * and the Fields array, so their order must stay in step.
 */
#include "CopyTagsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

// The fields in the order of the copy options ("arCopyTag").
constexpr const char* kFieldNames[CopyTagsDialog::kFieldCount] = { "Title", "Artist", "Album", "Year", "Comment", "Genre",
    "Track" };

} // namespace

CopyTagsDialog::CopyTagsDialog(const Fields& fields, bool prompt, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Copy Tags"));
    auto* group = new QGroupBox(QStringLiteral("Copy Tags Options"), this);
    auto* hint = new QLabel(QStringLiteral("Select the ID3v1.1 or ID3v2.x tag fields you would like to be copied while copying "
                                           "tags from ID3v1.1 to ID3v2.x, or copying from ID3v2.x to ID3v1.1"),
        group);
    hint->setWordWrap(true);

    auto* grid = new QGridLayout;
    for (int i = 0; i < kFieldCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kFieldNames[i]), group);
        box->setChecked(fields[std::size_t(i)]);
        m_fields[std::size_t(i)] = box;
        // Four boxes go in a column: Comment, index 4, lands in row 4 % 4 = 0 of column 4 / 4 = 1,
        // beside Title.
        grid->addWidget(box, i % 4, i / 4);
    }
    m_prompt = new QCheckBox(QStringLiteral("Prompt me for Preferences every time Copy Tags is used"), group);
    m_prompt->setChecked(prompt);

    auto* selectAll = new QPushButton(QStringLiteral("Select All"), group);
    auto* removeAll = new QPushButton(QStringLiteral("Remove All"), group);
    auto* invert = new QPushButton(QStringLiteral("Invert Selection"), group);
    // Gives each field box the value that change() makes of its present one. The prompt box is not
    // in m_fields, so the buttons leave it alone.
    auto setAll = [this](auto change) {
        for (QCheckBox* box : m_fields)
            box->setChecked(change(box->isChecked()));
    };
    // Each connection keeps its own copy of setAll, because the local one is gone once the
    // constructor returns.
    connect(selectAll, &QPushButton::clicked, this, [setAll] { setAll([](bool) { return true; }); });
    connect(removeAll, &QPushButton::clicked, this, [setAll] { setAll([](bool) { return false; }); });
    connect(invert, &QPushButton::clicked, this, [setAll] { setAll([](bool on) { return !on; }); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(selectAll);
    buttons->addWidget(removeAll);
    buttons->addWidget(invert);
    buttons->addStretch();

    auto* fieldsRow = new QHBoxLayout;
    fieldsRow->addLayout(grid);
    fieldsRow->addStretch();
    fieldsRow->addLayout(buttons);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(hint);
    groupLayout->addLayout(fieldsRow);
    groupLayout->addWidget(m_prompt);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(box);
}

// Reads the boxes as they stand, so edited ticks are returned even after Cancel; callers need to
// look at the dialog's result first.
CopyTagsDialog::Fields CopyTagsDialog::fields() const
{
    Fields out {};
    for (int i = 0; i < kFieldCount; ++i)
        out[std::size_t(i)] = m_fields[std::size_t(i)]->isChecked();
    return out;
}

bool CopyTagsDialog::prompt() const
{
    return m_prompt->isChecked();
}

} // namespace zr::gui
