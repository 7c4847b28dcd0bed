/*
 * Edits one format line beside a reorderable list of stored lines. m_lines is the real list and
 * the list widget only displays it: operations change m_lines, mostly through storedlist, then
 * call refill to redraw. Changes to the edit box, typed or set by code, end in a refreshed example
 * and a formatEdited signal. m_updating marks changes made by the page itself, so that they set
 * off neither shorthand replacement nor lineChosen. initialise supplies the starting text and
 * lines after construction.
 */
#include "StoredFormatPage.h"

#include "WindowFrontEnd.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

// Push buttons in a dialog are auto-default, so without this Enter in the edit box could press one
// of them instead of the dialog's default button.
QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

StoredFormatPage::StoredFormatPage(
    const QString& listCaption, Prompter& prompter, FormatExampleSource example, QWidget* parent)
    : QWidget(parent)
    , m_prompter(prompter)
    , m_source(example)
    , m_edit(new QLineEdit(this))
    , m_example(new QLabel(this))
    , m_tokens(new QGridLayout)
    , m_separator(new QComboBox(this))
    , m_addSeparator(button(QStringLiteral("Add &Separator"), this))
    , m_store(button(QStringLiteral("Store &Format"), this))
    , m_empty(button(QStringLiteral("E&mpty"), this))
    , m_list(new QListWidget(this))
    , m_delete(button(QStringLiteral("&Delete Format"), this))
    , m_editLine(button(QStringLiteral("&Edit Format"), this))
    , m_up(button(QStringLiteral("Move &up"), this))
    , m_down(button(QStringLiteral("Move D&own"), this))
{
    auto* formatLabel = new QLabel(QStringLiteral("Fo&rmat:"), this);
    formatLabel->setBuddy(m_edit);
    m_edit->setAccessibleName(QStringLiteral("Format"));
    m_example->setWordWrap(true);
    m_example->setTextFormat(Qt::PlainText);
    m_example->setAccessibleName(QStringLiteral("Example"));
    m_example->setForegroundRole(QPalette::PlaceholderText);

    // The items are only suggestions; Add Separator inserts whatever text the box holds, typed
    // text included.
    m_separator->setEditable(true);
    m_separator->addItems(
        { QStringLiteral(" - "), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("{"), QStringLiteral("}") });
    m_separator->setCurrentIndex(0);
    m_separator->setMinimumContentsLength(6);
    m_separator->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_separator->setAccessibleName(QStringLiteral("Separator"));
    auto* separatorLabel = new QLabel(QStringLiteral("Se&parator:"), this);
    separatorLabel->setBuddy(m_separator);

    auto* listLabel = new QLabel(listCaption, this);
    listLabel->setBuddy(m_list);
    // A copy is stripped of its mnemonic mark, so that "&Lines" would be announced as "Lines".
    m_list->setAccessibleName(QString(listCaption).remove(QLatin1Char('&')));

    auto* exampleCaption = new QLabel(QStringLiteral("Example:"), this);
    exampleCaption->setForegroundRole(QPalette::PlaceholderText);
    auto* editRows = new QGridLayout;
    editRows->addWidget(formatLabel, 0, 0);
    editRows->addWidget(m_edit, 0, 1);
    editRows->addWidget(exampleCaption, 1, 0, Qt::AlignTop);
    editRows->addWidget(m_example, 1, 1);
    editRows->setColumnStretch(1, 1);

    auto* separatorRow = new QHBoxLayout;
    separatorRow->addWidget(separatorLabel);
    separatorRow->addWidget(m_separator);
    separatorRow->addWidget(m_addSeparator);
    separatorRow->addStretch(1);
    separatorRow->addWidget(m_store);
    separatorRow->addWidget(m_empty);

    auto* listButtons = new QVBoxLayout;
    for (QPushButton* b : { m_delete, m_editLine, m_up, m_down })
        listButtons->addWidget(b);
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_list, 1);
    listRow->addLayout(listButtons);

    auto* page = new QVBoxLayout(this);
    page->addLayout(editRows);
    // The grid is still empty at this point; adding it here fixes its place between the edit rows
    // and the separator row.
    page->addLayout(m_tokens);
    page->addLayout(separatorRow);
    page->addWidget(listLabel);
    page->addLayout(listRow, 1);

    connect(m_edit, &QLineEdit::textChanged, this, &StoredFormatPage::textChanged);
    connect(m_addSeparator, &QPushButton::clicked, this, [this] { insertAtCaret(m_separator->currentText()); });
    connect(m_store, &QPushButton::clicked, this, &StoredFormatPage::storeFormat);
    connect(m_empty, &QPushButton::clicked, this, [this] {
        setFormatText({});
        emptied();
        m_edit->setFocus();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, &StoredFormatPage::lineSelected);
    connect(m_delete, &QPushButton::clicked, this, &StoredFormatPage::deleteLine);
    connect(m_editLine, &QPushButton::clicked, this, &StoredFormatPage::editLine);
    connect(m_up, &QPushButton::clicked, this, [this] { move(&storedlist::moveUp); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(&storedlist::moveDown); });
}

// m_lines must be set before find and refill use it. Neither step counts as user input, so the
// line selected here does not call lineChosen and the text appears without shorthand replacement.
void StoredFormatPage::initialise(const QString& text, const QStringList& stored)
{
    m_lines = stored;
    refill(storedlist::find(m_lines, text));
    setFormatText(text);
}

QString StoredFormatPage::formatText() const
{
    return m_edit->text();
}

EditText StoredFormatPage::editText() const
{
    return { m_edit->text(), m_edit->cursorPosition() };
}

// setText moves the caret to the end, so the caret is placed afterwards.
void StoredFormatPage::applyEdit(const EditText& edit)
{
    m_edit->setText(edit.text);
    m_edit->setCursorPosition(int(edit.caret));
}

// QLineEdit signals only when its text differs, so the example and formatEdited are also handled
// here, for a text the box already holds. When the text does change, textChanged has reported it
// too, and listeners get the same text twice. The old flag value is restored rather than cleared,
// so a call made during another update leaves that update guarded.
void StoredFormatPage::setFormatText(const QString& text)
{
    const bool was = m_updating;
    m_updating = true;
    applyEdit({ text, text.size() });
    m_updating = was;
    updateExample();
    emit formatEdited(text);
}

// m_updating is not set here, so inserted text gets the same shorthand replacement as typed text.
// The focus returns to the box so the user can type on after a button click.
void StoredFormatPage::insertAtCaret(const QString& text)
{
    applyEdit(InsertAtCaret(editText(), text));
    m_edit->setFocus();
}

void StoredFormatPage::textChanged()
{
    if (!m_updating) {
        const EditText before = editText();
        const EditText after = replaceShorthand(before);
        // The box is rewritten only when something was replaced, since setText would clear the
        // undo history at each keystroke. The rewrite fires this slot again; the flag makes that
        // inner call skip the replacement, so it cannot recurse further.
        if (after != before) {
            m_updating = true;
            applyEdit(after);
            m_updating = false;
        }
    }
    textShown(m_edit->text());
    updateExample();
    emit formatEdited(m_edit->text());
}

void StoredFormatPage::updateExample()
{
    if (!m_source.file) {
        m_example->setText(QStringLiteral("load a folder to see what this format does to its current file."));
        return;
    }
    m_example->setText(example(m_edit->text(), *m_source.file));
}

// On a parse failure each message is shown and the list stays as it was. The false result is what
// keeps FormatOptionsSheet open on OK; the Store Format button ignores it.
bool StoredFormatPage::storeFormat()
{
    const QString text = m_edit->text();
    QStringList messages;
    if (!parse(text, messages)) {
        for (const QString& message : messages)
            m_prompter.showMessage(window(), message, MessageIcon::Error);
        m_edit->setFocus();
        return false;
    }
    storeLine(text);
    m_list->setFocus();
    return true;
}

void StoredFormatPage::storeLine(const QString& text)
{
    // store updates m_lines and returns the row to select.
    refill(storedlist::store(m_lines, text));
}

// Highlights a line without treating it as the user's choice.
void StoredFormatPage::selectLine(int index)
{
    const bool was = m_updating;
    m_updating = true;
    m_list->setCurrentRow(index);
    m_updating = was;
}

// Clearing and refilling the widget fires currentRowChanged, which the flag silences in
// lineSelected. A `select` of -1 leaves no line current.
void StoredFormatPage::refill(int select)
{
    const bool was = m_updating;
    m_updating = true;
    m_list->clear();
    m_list->addItems(m_lines);
    m_list->setCurrentRow(select);
    m_updating = was;
}

void StoredFormatPage::lineSelected(int row)
{
    // The row is -1 when the widget has no current line.
    if (m_updating || row < 0 || row >= m_lines.size())
        return;
    lineChosen(m_lines[row]);
}

void StoredFormatPage::deleteLine()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_lines.size())
        return;
    const int next = storedlist::remove(m_lines, row);
    refill(next);
    // refill suppresses the selection signal, so the line that takes the deleted one's place is
    // announced here. Once no line is left to select, an empty text is announced.
    lineChosen(next >= 0 ? m_lines[next] : QString());
    m_list->setFocus();
}

void StoredFormatPage::editLine()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_lines.size())
        return;
    const QString text = m_lines[row];
    // Editing takes the line out of the list: with A, B, C and B selected, the list keeps A and C
    // while B moves to the edit box. It returns only when a format is stored again. The text is
    // copied first because removal ends the element's life.
    m_lines.removeAt(row);
    refill(-1);
    setFormatText(text);
    m_edit->setFocus();
}

void StoredFormatPage::move(int (*step)(QStringList&, int))
{
    // `step` gets -1 when no line is selected and has to cope with it. A negative result skips the
    // redraw, so the widget keeps its current selection.
    const int row = step(m_lines, m_list->currentRow());
    if (row >= 0)
        refill(row);
    m_list->setFocus();
}

} // namespace zr::gui
