#pragma once

#include "StoredFormatPage.h"
#include "formats/DirFormatParse.h"

namespace zr::gui {

class FolderChooser;

// "Directory Format": a directory format written with token buttons, the
// "<Current Folder>" and level-divider buttons, "Use Folder" (an absolute
// root chosen in the folder picker) and the "*0" to "*8" shorthand. The
// example shows what each folder level of the current file gives.
class DirectoryFormatPage : public StoredFormatPage {
    Q_OBJECT
public:
    DirectoryFormatPage(const QString& text, const CParsedDirFormat& parsed, const QStringList& stored,
        Prompter& prompter, FolderChooser& chooser, FormatExampleSource example, QWidget* parent = nullptr);

    const CParsedDirFormat& parsedFormat() const { return m_parsed; }

    // The button that inserts a token ("<Artist>", "<Album>", "<Year>",
    // "<Comment>", "<Genre>", "<Ignore>").
    QPushButton* tokenButton(TokenCode code) const;
    QPushButton* currentFolderButton() const { return m_currentFolder; }
    QPushButton* dividerButton() const { return m_divider; }
    QPushButton* useFolderButton() const { return m_useFolder; }
    const QString& lastFolder() const { return m_lastFolder; }

protected:
    bool parse(const QString& text, QStringList& messages) override;
    EditText replaceShorthand(const EditText& edit) override;
    QString example(const QString& text, const LoadedFile& file) const override;
    void lineChosen(const QString& text) override;

private:
    void placeRoot(const QString& root);
    void useFolder();

    FolderChooser& m_chooser;
    CParsedDirFormat m_parsed;
    QString m_lastFolder;
    QString m_rootText;
    QList<QPair<TokenCode, QPushButton*>> m_tokenButtons;
    QPushButton* m_currentFolder;
    QPushButton* m_divider;
    QPushButton* m_useFolder;
};

} // namespace zr::gui
