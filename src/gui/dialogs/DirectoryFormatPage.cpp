/*
 * Edits a directory format by inserting tokens and level dividers at the caret, or by placing a
 * root at the front of the folder path. The buttons are built first, then the base page is given
 * the text and the stored lines. Parsing, shorthand and the example are handed to the format
 * functions through overrides of the base page's hooks. The page remembers the last good parse,
 * the root it placed last and the folder chosen last.
 */
#include "DirectoryFormatPage.h"

#include "FolderChooser.h"
#include "commands/FormatExamples.h"
#include "workspace/FileLoader.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zr::gui {

namespace {

QPushButton* tokenButtonFor(const QString& text, char shorthand, QWidget* parent)
{
    auto* b = new QPushButton(text + QStringLiteral(" = *") + QLatin1Char(shorthand), parent);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press one
    // of them while the user is editing the format.
    b->setAutoDefault(false);
    return b;
}

QString currentFolderText()
{
    return QString::fromUtf16(kCurrentFolderText);
}

} // namespace

DirectoryFormatPage::DirectoryFormatPage(const QString& text, const CParsedDirFormat& parsed, const QStringList& stored,
    Prompter& prompter, FolderChooser& chooser, FormatExampleSource example, QWidget* parent)
    : StoredFormatPage(QStringLiteral("Stored &Directory Formats"), prompter, example, parent)
    , m_chooser(chooser)
    , m_parsed(parsed)
    , m_currentFolder(tokenButtonFor(QStringLiteral("<Current Folder>"), kCurrentFolderShorthand, this))
    , m_divider(new QPushButton(QStringLiteral("Add ") + QChar(kDirSeparator), this))
    , m_useFolder(new QPushButton(QStringLiteral("Use Folder"), this))
{
    for (QPushButton* b : { m_divider, m_useFolder })
        b->setAutoDefault(false);
    // The caption shows just the separator character, which says little when a screen reader
    // speaks it.
    m_divider->setAccessibleName(QStringLiteral("Add level divider"));
    tokenGrid()->addWidget(m_currentFolder, 0, 0);
    tokenGrid()->addWidget(m_divider, 0, 1);
    tokenGrid()->addWidget(m_useFolder, 0, 2);
    // The three buttons above fill row 0, so the first token gets place 3: row 3 / 3 = 1, column 3
    // % 3 = 0. Ignore is skipped in the loop and added after it, to come last whatever its
    // position in the table.
    int place = 3;
    for (const TokenInfo& info : kTokenTable) {
        if (!info.inDirectoryEditor || info.code == TokenCode::Ignore)
            continue;
        auto* b = tokenButtonFor(QString::fromUtf16(info.text), info.shorthand, this);
        m_tokenButtons.append({ info.code, b });
        tokenGrid()->addWidget(b, place / 3, place % 3);
        ++place;
    }
    const TokenInfo& ignore = tokenInfo(TokenCode::Ignore);
    auto* ignoreButton = tokenButtonFor(QString::fromUtf16(ignore.text), ignore.shorthand, this);
    m_tokenButtons.append({ TokenCode::Ignore, ignoreButton });
    tokenGrid()->addWidget(ignoreButton, place / 3, place % 3);

    for (const auto& [code, b] : m_tokenButtons) {
        const QString token = tokenText(code);
        connect(b, &QPushButton::clicked, this, [this, token] { insertAtCaret(token); });
    }
    connect(m_divider, &QPushButton::clicked, this, [this] { insertAtCaret(QString(QChar(kDirSeparator))); });
    connect(m_currentFolder, &QPushButton::clicked, this, [this] { placeRoot(currentFolderText()); });
    connect(m_useFolder, &QPushButton::clicked, this, &DirectoryFormatPage::useFolder);

    // Called here and not in the base constructor, since virtual calls made during base
    // construction would not reach this class's overrides.
    initialise(text, stored);
}

QPushButton* DirectoryFormatPage::tokenButton(TokenCode code) const
{
    for (const auto& [c, b] : m_tokenButtons)
        if (c == code)
            return b;
    return nullptr;
}

// Replaces m_parsed only when the text parses, so parsedFormat() keeps the last valid format while
// a faulty one is being typed. The messages are handed over in both cases.
bool DirectoryFormatPage::parse(const QString& text, QStringList& messages)
{
    CDirFormatParse parse(text);
    const bool ok = parse.Parse() != 0;
    if (ok)
        m_parsed = parse.result();
    messages = parse.messages();
    return ok;
}

EditText DirectoryFormatPage::replaceShorthand(const EditText& edit)
{
    return ReplaceDirectoryShorthand(edit);
}

QString DirectoryFormatPage::example(const QString& text, const LoadedFile& file) const
{
    return DirectoryFormatExample(text, file.path.fullPath);
}

void DirectoryFormatPage::lineChosen(const QString& text)
{
    setFormatText(text);
    // Stored lines parse; storing selects the line again (and puts the
    // empty format back as a line when the last one was deleted).
    storeFormat();
}

void DirectoryFormatPage::placeRoot(const QString& root)
{
    EditText edit = editText();
    // The root placed before is passed along with the new one, so m_rootText may be updated only
    // after this call. It is empty until a root has been placed.
    edit = PlaceDirectoryRoot(edit, root, m_rootText);
    applyEdit(edit);
    m_rootText = root;
    formatEdit()->setFocus();
}

void DirectoryFormatPage::useFolder()
{
    FolderPick pick;
    pick.style = FolderPick::Style::WorkingDirectory;
    pick.folder = m_lastFolder;
    pick.hideRecurse = true;
    if (!m_chooser.pickFolder(window(), pick))
        return;
    const QString root = FolderAsRoot(pick.folder);
    // A folder that gives no root leaves the format and the remembered folder as they were.
    if (root.isEmpty())
        return;
    m_lastFolder = root;
    placeRoot(root);
}

} // namespace zr::gui
