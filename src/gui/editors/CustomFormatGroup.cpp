#include "CustomFormatGroup.h"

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
    for (QComboBox* box : { m_fileBox, m_dirBox }) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(20);
    }
    m_options->setAutoDefault(false);
    // The format sheet comes with the format editors.
    m_options->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setVerticalSpacing(3);
    grid->addWidget(m_useFile, 0, 0);
    grid->addWidget(m_options, 0, 1, Qt::AlignRight);
    grid->addWidget(m_fileBox, 1, 0, 1, 2);
    grid->addWidget(m_useDir, 2, 0, 1, 2);
    grid->addWidget(m_dirBox, 3, 0, 1, 2);

    connect(m_useFile, &QCheckBox::toggled, m_fileBox, &QWidget::setEnabled);
    connect(m_useDir, &QCheckBox::toggled, m_dirBox, &QWidget::setEnabled);
}

void CustomFormatGroup::fill(QComboBox* box, const settings::FormatChoice& choice)
{
    box->clear();
    box->addItems(choice.stored);
    box->setCurrentIndex(choice.selectedIndex());
    box->setEnabled(choice.use);
}

void CustomFormatGroup::load(const settings::CustomFormatSettings& formats)
{
    m_useFile->setChecked(formats.file.use);
    m_useDir->setChecked(formats.dir.use);
    fill(m_fileBox, formats.file);
    fill(m_dirBox, formats.dir);
}

void CustomFormatGroup::storeChoice(const QCheckBox* check, const QComboBox* box, settings::FormatChoice& choice)
{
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

void CustomFormatGroup::reloadFromSettings(const settings::CustomFormatSettings& formats)
{
    load(formats);
}

} // namespace zr::gui
