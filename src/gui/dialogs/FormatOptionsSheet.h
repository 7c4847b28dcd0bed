#pragma once

#include "StoredFormatPage.h"
#include "settings/CustomFormatSettings.h"

#include <QDialog>

class QDialogButtonBox;
class QTabWidget;

namespace zr {
class Workspace;
}

namespace zr::gui {

class DirectoryFormatPage;
class FileRenamePage;
class FilenameFormatPage;
class FolderChooser;

// "Custom Format Options": three pages ("Filename Format", "Directory
// Format", "File Rename") over copies of the custom-format settings. OK
// stores the format of each edit box (and stays open on the page of one
// that does not parse); the caller then takes the values. Cancel keeps
// nothing.
class FormatOptionsSheet : public QDialog {
    Q_OBJECT
public:
    FormatOptionsSheet(const settings::CustomFormatSettings& formats, Prompter& prompter, FolderChooser& chooser,
        FormatExampleSource example, QWidget* parent = nullptr);

    // The settings as the sheet has them: the formats in the edit boxes
    // (stored among the lines), the stored lists in order, the rename
    // options. The check boxes' states are kept from the settings given.
    settings::CustomFormatSettings values() const;

    QTabWidget* tabs() const { return m_tabs; }
    FilenameFormatPage* filenamePage() const { return m_file; }
    DirectoryFormatPage* directoryPage() const { return m_dir; }
    FileRenamePage* renamePage() const { return m_rename; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    void accept() override;

    // The file the examples use: the current file of `list` (none when that
    // list has no current file).
    static FormatExampleSource exampleFor(const Workspace& workspace, ListKind list);

    // Shows the sheet modally over `formats`; on OK `formats` takes the
    // result and true is returned.
    static bool edit(QWidget* parent, settings::CustomFormatSettings& formats, Prompter& prompter,
        FolderChooser& chooser, FormatExampleSource example);

private:
    settings::CustomFormatSettings m_formats;
    QTabWidget* m_tabs;
    FilenameFormatPage* m_file;
    DirectoryFormatPage* m_dir;
    FileRenamePage* m_rename;
    QDialogButtonBox* m_buttons;
};

} // namespace zr::gui
