/*
 * Keeps two format choices in step between their combo boxes, the settings and the active tag
 * editor. load copies settings into the widgets; a later change by the user runs formatsChanged,
 * which stores the choices in the attached settings and then renews the hold on the editor's
 * fields. Releasing has to come before applying, because only one held page and its flags are
 * remembered. For a write, formatsInUse parses the ticked formats again, this time with the front
 * end so that messages reach the user.
 */
#include "CustomFormatGroup.h"

#include "TagEditorPage.h"
#include "formats/FormatParse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

namespace zr::gui {

CustomFormatGroup::CustomFormatGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("Choose the Custom Format for Write Tags / Rename Files"), parent)
    , m_useFile(new QCheckBox(QStringLiteral("Use Filename Format"), this))
    , m_fileBox(new QComboBox(this))
    , m_options(new QPushButton(QStringLiteral("Format Options"), this))
    , m_useDir(new QCheckBox(QStringLiteral("Use Directory Format"), this))
    , m_dirBox(new QComboBox(this))
{
    // The width follows a fixed 20 characters instead of the longest item, so a long stored format
    // does not widen the group.
    for (QComboBox* box : { m_fileBox, m_dirBox }) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(20);
    }
    m_fileBox->setAccessibleName(QStringLiteral("Filename Format"));
    m_dirBox->setAccessibleName(QStringLiteral("Directory Format"));
    m_options->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setVerticalSpacing(3);
    grid->addWidget(m_useFile, 0, 0);
    grid->addWidget(m_options, 0, 1, Qt::AlignRight);
    grid->addWidget(m_fileBox, 1, 0, 1, 2);
    grid->addWidget(m_useDir, 2, 0, 1, 2);
    grid->addWidget(m_dirBox, 3, 0, 1, 2);
    // The options button sits in the top row, but the keyboard reaches it only after the filename
    // box.
    setTabOrder(m_useFile, m_fileBox);
    setTabOrder(m_fileBox, m_options);
    setTabOrder(m_options, m_useDir);
    setTabOrder(m_useDir, m_dirBox);

    connect(m_useFile, &QCheckBox::toggled, m_fileBox, &QWidget::setEnabled);
    connect(m_useDir, &QCheckBox::toggled, m_dirBox, &QWidget::setEnabled);
    for (QCheckBox* check : { m_useFile, m_useDir })
        connect(check, &QCheckBox::toggled, this, &CustomFormatGroup::formatsChanged);
    for (QComboBox* box : { m_fileBox, m_dirBox })
        connect(box, &QComboBox::currentIndexChanged, this, &CustomFormatGroup::formatsChanged);
}

void CustomFormatGroup::attach(
    settings::CustomFormatSettings& formats, FrontEnd& frontEnd, std::function<TagEditorPage*()> activeEditor)
{
    m_settings = &formats;
    m_frontEnd = &frontEnd;
    m_activeEditor = std::move(activeEditor);
}

// Clearing and refilling changes the box's index and so emits signals; the caller has to set
// m_filling around it.
void CustomFormatGroup::fill(QComboBox* box, const settings::FormatChoice& choice)
{
    box->clear();
    box->addItems(choice.stored);
    box->setCurrentIndex(choice.selectedIndex());
    // Set directly, since toggled is not emitted when the check box already had the wanted state.
    box->setEnabled(choice.use);
}

void CustomFormatGroup::load(const settings::CustomFormatSettings& formats)
{
    m_filling = true;
    m_useFile->setChecked(formats.file.use);
    m_useDir->setChecked(formats.dir.use);
    fill(m_fileBox, formats.file);
    fill(m_dirBox, formats.dir);
    m_filling = false;
}

void CustomFormatGroup::reloadFromSettings()
{
    if (!m_settings)
        return;
    // The old hold goes first, while m_held still matches what was applied; after load the boxes
    // may name other formats.
    releaseHolds();
    load(*m_settings);
    applyHolds();
}

void CustomFormatGroup::storeChoice(const QCheckBox* check, const QComboBox* box, settings::FormatChoice& choice)
{
    // An empty box has index -1 and leaves the stored current format as it was; only the tick is
    // taken over.
    choice.use = check->isChecked();
    // The stored lines parsed when they were loaded; a chosen line becomes
    // the active format.
    if (box->currentIndex() >= 0)
        choice.current = box->currentText();
}

void CustomFormatGroup::store(settings::CustomFormatSettings& formats) const
{
    storeChoice(m_useFile, m_fileBox, formats.file);
    storeChoice(m_useDir, m_dirBox, formats.dir);
}

// Joins the fields of both ticked formats: if one fills the first and third field and the other
// the third and fourth, the first, third and fourth are held. A format that does not parse adds
// nothing, and no front end is passed here.
FieldFlags CustomFormatGroup::heldFields() const
{
    FieldFlags held {};
    const auto add = [&held](const FieldFlags& more) {
        for (std::size_t i = 0; i < held.size(); ++i)
            held[i] = held[i] || more[i];
    };
    // The boxes hold formats that parsed when they were loaded.
    if (m_useFile->isChecked() && m_fileBox->currentIndex() >= 0) {
        CFormatParse parse(m_fileBox->currentText());
        if (parse.Parse())
            add(fieldsFilledBy(parse.result()));
    }
    if (m_useDir->isChecked() && m_dirBox->currentIndex() >= 0) {
        CDirFormatParse parse(m_dirBox->currentText());
        if (parse.Parse())
            add(fieldsFilledBy(parse.result()));
    }
    return held;
}

// Releases the flags noted when the hold was applied, not those of the present formats. A second
// call does nothing, nor does a call after the page was destroyed, as the QPointer is null then.
void CustomFormatGroup::releaseHolds()
{
    if (!m_heldPage)
        return;
    m_heldPage->releaseFields(m_held);
    m_heldPage->selectAllFields();
    m_heldPage = nullptr;
    m_held = {};
}

// Overwrites m_heldPage and m_held without releasing them, so releaseHolds has to run first. The
// page is remembered even when no field is held, because its other ticks were cleared too and the
// release has to restore them.
void CustomFormatGroup::applyHolds()
{
    TagEditorPage* page = m_activeEditor ? m_activeEditor() : nullptr;
    if (!page || (!m_useFile->isChecked() && !m_useDir->isChecked()))
        return;
    m_held = heldFields();
    m_heldPage = page;
    page->holdFields(m_held);
    // Every other field starts unticked: the write fills only what the
    // user ticks again.
    page->selectNoFields();
}

void CustomFormatGroup::formatsChanged()
{
    if (m_filling)
        return;
    if (m_settings)
        store(*m_settings);
    releaseHolds();
    applyHolds();
}

// Storing first makes the settings' current format the one chosen in the box; if a box has no
// choice, the format already in the settings is parsed. On false, inUse may be partly filled and
// should not be used.
bool CustomFormatGroup::formatsInUse(InUse& inUse)
{
    if (m_settings)
        store(*m_settings);
    inUse.useFileFormat = m_useFile->isChecked();
    inUse.useDirFormat = m_useDir->isChecked();
    // The parser has the last word and shows its own messages.
    if (inUse.useFileFormat) {
        CFormatParse parse(m_settings ? m_settings->file.current : m_fileBox->currentText());
        if (!parse.Parse(m_frontEnd))
            return false;
        inUse.fileFormat = parse.result();
    }
    if (inUse.useDirFormat) {
        CDirFormatParse parse(m_settings ? m_settings->dir.current : m_dirBox->currentText());
        if (!parse.Parse(m_frontEnd))
            return false;
        inUse.dirFormat = parse.result();
    }
    return true;
}

} // namespace zr::gui
