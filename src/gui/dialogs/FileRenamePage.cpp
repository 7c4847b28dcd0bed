/*
 * Edits the options for renaming files and shows a live example of their effect. A change to a box
 * or text field, or a format handed in through the two setters, rebuilds the example from the
 * current state of the widgets. The options are not kept in a separate copy, so options() and the
 * example cannot disagree.
 */
#include "FileRenamePage.h"

#include "commands/FormatExamples.h"
#include "workspace/FileLoader.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

// What a leading-zero box takes: at most three characters.
constexpr int kLeadZeroLength = 3;

// Cuts the text to the limit, so a stored "0000" appears as "000" and options() then returns the
// shortened text.
QLineEdit* zeroEdit(const QString& text, const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setMaxLength(kLeadZeroLength);
    e->setText(text.left(kLeadZeroLength));
    e->setAccessibleName(name);
    e->setMaximumWidth(60);
    return e;
}

} // namespace

FileRenamePage::FileRenamePage(const RenameOptions& options, FormatExampleSource example, QWidget* parent)
    : QWidget(parent)
    , m_source(example)
    , m_leadingZeros(new QCheckBox(QStringLiteral("Use Leading Zeros For Tracks (1 - 9)"), this))
    , m_zero1(zeroEdit(options.leadZero1, QStringLiteral("Text before tracks 1 to 9"), this))
    , m_zero2(zeroEdit(options.leadZero2, QStringLiteral("Text before tracks 10 to 99"), this))
    , m_bitrate(new QCheckBox(QStringLiteral("Append Bitrate to filename"), this))
    , m_mode(new QCheckBox(QStringLiteral("Append Mode to filename"), this))
    , m_example(new QLabel(this))
{
    m_leadingZeros->setChecked(options.useLeadingZeros);
    m_bitrate->setChecked(options.appendBitrate);
    m_mode->setChecked(options.appendMode);
    m_example->setWordWrap(true);
    // Plain text keeps a name or format containing something like "<b>" from being rendered as
    // markup.
    m_example->setTextFormat(Qt::PlainText);
    m_example->setAccessibleName(QStringLiteral("Example"));
    m_example->setForegroundRole(QPalette::PlaceholderText);

    auto* label2 = new QLabel(QStringLiteral("(&10 - 99)"), this);
    // The buddy makes the label's mnemonic, Alt+1, move the focus to the second text field.
    label2->setBuddy(m_zero2);
    auto* zeros = new QGridLayout;
    zeros->addWidget(m_leadingZeros, 0, 0);
    zeros->addWidget(m_zero1, 0, 1);
    zeros->addWidget(label2, 1, 0, Qt::AlignRight);
    zeros->addWidget(m_zero2, 1, 1);
    // The empty third column takes up the spare width, which keeps the text fields next to their
    // captions.
    zeros->setColumnStretch(2, 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(zeros);
    page->addWidget(m_bitrate);
    page->addWidget(m_mode);
    page->addSpacing(12);
    page->addWidget(m_example);
    page->addStretch(1);

    auto enableZeros = [this](bool on) {
        m_zero1->setEnabled(on);
        m_zero2->setEnabled(on);
    };
    // Called once by hand, because the initial check state was set before the connection existed
    // and toggled is emitted only on a change.
    enableZeros(options.useLeadingZeros);
    connect(m_leadingZeros, &QCheckBox::toggled, this, enableZeros);
    for (QCheckBox* box : { m_leadingZeros, m_bitrate, m_mode })
        connect(box, &QCheckBox::toggled, this, &FileRenamePage::updateExample);
    for (QLineEdit* e : { m_zero1, m_zero2 })
        connect(e, &QLineEdit::textChanged, this, &FileRenamePage::updateExample);
    // The values above were also set before the connections, so the first example has to be asked
    // for. Both formats are still empty at this point.
    updateExample();
}

// The two texts are returned even when leading zeros are off, so switching the option off does not
// lose what was typed.
RenameOptions FileRenamePage::options() const
{
    RenameOptions o;
    o.useLeadingZeros = m_leadingZeros->isChecked();
    o.leadZero1 = m_zero1->text();
    o.leadZero2 = m_zero2->text();
    o.appendBitrate = m_bitrate->isChecked();
    o.appendMode = m_mode->isChecked();
    return o;
}

void FileRenamePage::setFileFormat(const QString& format)
{
    m_fileFormat = format;
    updateExample();
}

void FileRenamePage::setDirFormat(const QString& format)
{
    m_dirFormat = format;
    updateExample();
}

void FileRenamePage::updateExample()
{
    // The source may have no file; the label then holds a hint, and the pointer is not followed.
    if (!m_source.file) {
        m_example->setText(
            QStringLiteral("Example: load a folder to see the name and folder its current file would get."));
        return;
    }
    const QString text = RenameExample(m_fileFormat, m_dirFormat, *m_source.file, m_source.kind, options());
    // The example is appended after arg() has run, so a "%1" within it stays as it is.
    m_example->setText(QStringLiteral("Example for \u201c%1\u201d:\n").arg(m_source.file->path.fileName) + text);
}

} // namespace zr::gui
