/*
 * Hosts three format pages in tabs over a private copy of the settings and hands the edited values
 * back on OK. Edits on the filename and directory pages are signalled to the rename page as they
 * happen, before anything is stored. accept makes both pages store their formats before it closes,
 * and values then gathers the result from the pages. edit runs this whole round and writes to the
 * caller's settings only after OK.
 */
#include "FormatOptionsSheet.h"

#include "DirectoryFormatPage.h"
#include "FileRenamePage.h"
#include "FilenameFormatPage.h"
#include "formats/DirFormatParse.h"
#include "formats/FormatParse.h"
#include "workspace/Workspace.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

// A text that does not parse gives a default-constructed format, so the sheet can still open over
// it.
CParsedFormat parsedFile(const QString& text)
{
    CFormatParse parse(text);
    return parse.Parse() ? parse.result() : CParsedFormat();
}

CParsedDirFormat parsedDir(const QString& text)
{
    CDirFormatParse parse(text);
    return parse.Parse() ? parse.result() : CParsedDirFormat();
}

// The line a format box shows for the settings: the stored line equal to
// the active format, else the active format itself.
QString shownLine(const settings::FormatChoice& choice)
{
    return choice.textToSave();
}

} // namespace

FormatOptionsSheet::FormatOptionsSheet(const settings::CustomFormatSettings& formats, Prompter& prompter,
    FolderChooser& chooser, FormatExampleSource example, QWidget* parent)
    : QDialog(parent)
    , m_formats(formats)
    , m_tabs(new QTabWidget(this))
    , m_file(new FilenameFormatPage(
          shownLine(formats.file), parsedFile(formats.file.current), formats.file.stored, prompter, example, m_tabs))
    , m_dir(new DirectoryFormatPage(shownLine(formats.dir), parsedDir(formats.dir.current), formats.dir.stored,
          prompter, chooser, example, m_tabs))
    , m_rename(new FileRenamePage(formats.rename, example, m_tabs))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("Custom Format Options"));
    m_tabs->addTab(m_file, QStringLiteral("Filename Format"));
    m_tabs->addTab(m_dir, QStringLiteral("Directory Format"));
    m_tabs->addTab(m_rename, QStringLiteral("File Rename"));
    m_tabs->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &FormatOptionsSheet::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &FormatOptionsSheet::reject);
    connect(m_file, &StoredFormatPage::formatEdited, m_rename, &FileRenamePage::setFileFormat);
    connect(m_dir, &StoredFormatPage::formatEdited, m_rename, &FileRenamePage::setDirFormat);
    // Whatever the pages signalled while being built came before the connections, so the rename
    // page gets both starting texts here.
    m_rename->setFileFormat(m_file->formatText());
    m_rename->setDirFormat(m_dir->formatText());
    m_file->formatEdit()->setFocus();
}

void FormatOptionsSheet::accept()
{
    // The filename page goes first. If it succeeds and the directory page then fails, the sheet
    // stays open and the filename page keeps the line it has stored. storeFormat shows its own
    // messages, so none are added here.
    for (StoredFormatPage* page : { static_cast<StoredFormatPage*>(m_file), static_cast<StoredFormatPage*>(m_dir) }) {
        if (!page->storeFormat()) {
            m_tabs->setCurrentWidget(page);
            page->formatEdit()->setFocus();
            return;
        }
    }
    QDialog::accept();
}

settings::CustomFormatSettings FormatOptionsSheet::values() const
{
    // Starting from the settings given keeps those members that no page supplies.
    settings::CustomFormatSettings out = m_formats;
    out.file.current = m_file->formatText();
    out.file.stored = m_file->storedFormats();
    out.dir.current = m_dir->formatText();
    out.dir.stored = m_dir->storedFormats();
    out.rename = m_rename->options();
    return out;
}

FormatExampleSource FormatOptionsSheet::exampleFor(const Workspace& workspace, ListKind kind)
{
    const FileList& list = workspace.list(kind);
    const int row = list.currentItem();
    // With no current row the source has no file, and the format pages show a hint instead of an
    // example.
    if (row < 0 || row >= list.rowCount())
        return {};
    // This is a pointer into the list, so the list must keep the file in place as long as a page
    // uses the source.
    return { &list.fileAt(row), kind };
}

bool FormatOptionsSheet::edit(QWidget* parent, settings::CustomFormatSettings& formats, Prompter& prompter,
    FolderChooser& chooser, FormatExampleSource example)
{
    FormatOptionsSheet sheet(formats, prompter, chooser, example, parent);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // The values are read from the widgets, which live on after exec() until the sheet goes out of
    // scope.
    formats = sheet.values();
    return true;
}

} // namespace zr::gui
