#pragma once

#include "StoredFormatPage.h"
#include "formats/ParsedFormat.h"

#include <array>

class QCheckBox;

namespace zr::gui {

// "Filename Format": a filename format written with token check boxes (a
// tick inserts the token at the caret, clearing it removes the first such
// token), the "<Ignore>" button and the "*0" to "*6" shorthand. The example
// shows the fields the format takes from the current file's name.
class FilenameFormatPage : public StoredFormatPage {
    Q_OBJECT
public:
    FilenameFormatPage(const QString& text, const CParsedFormat& parsed, const QStringList& stored, Prompter& prompter,
        FormatExampleSource example, QWidget* parent = nullptr);

    // The last format parsed on the page.
    const CParsedFormat& parsedFormat() const { return m_parsed; }

    // The check box of a token code 1 to 6 ("<Artist>" ... "<Track>").
    QCheckBox* tokenBox(TokenCode code) const;
    QPushButton* ignoreButton() const { return m_ignore; }

protected:
    bool parse(const QString& text, QStringList& messages) override;
    EditText replaceShorthand(const EditText& edit) override;
    QString example(const QString& text, const LoadedFile& file) const override;
    void lineChosen(const QString& text) override;
    void emptied() override;
    void textShown(const QString& text) override;

private:
    void showTokenChecks();

    CParsedFormat m_parsed;
    std::array<QCheckBox*, 6> m_boxes {};
    QPushButton* m_ignore;
};

} // namespace zr::gui
