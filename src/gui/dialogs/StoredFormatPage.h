#pragma once

#include "formats/FormatEditing.h"
#include "workspace/Columns.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zr {
struct LoadedFile;
}

namespace zr::gui {

class Prompter;

// The file the format pages show their live example for (none: no example).
struct FormatExampleSource {
    const LoadedFile* file = nullptr;
    ListKind kind = ListKind::V1;
};

// What the two format pages share: the format edit box with its shorthand,
// the separator box, the list of stored formats with Store, Empty, Delete,
// Edit, Move up and Move Down, and the live example under the edit box.
// Each page adds its token controls and says how a format is parsed.
class StoredFormatPage : public QWidget {
    Q_OBJECT
public:
    // The text in the edit box.
    QString formatText() const;
    // The stored formats, in the list's order.
    const QStringList& storedFormats() const { return m_lines; }

    // Parses the edit box's text (showing the parser's messages) and stores
    // it: false, with nothing stored, when it does not parse.
    bool storeFormat();

    QLineEdit* formatEdit() const { return m_edit; }
    QListWidget* storedList() const { return m_list; }
    QComboBox* separatorBox() const { return m_separator; }
    QLabel* exampleLabel() const { return m_example; }
    QPushButton* addSeparatorButton() const { return m_addSeparator; }
    QPushButton* storeButton() const { return m_store; }
    QPushButton* emptyButton() const { return m_empty; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* editButton() const { return m_editLine; }
    QPushButton* moveUpButton() const { return m_up; }
    QPushButton* moveDownButton() const { return m_down; }

signals:
    // The edit box's text changed (after the shorthand was replaced).
    void formatEdited(const QString& text);

protected:
    StoredFormatPage(const QString& listCaption, Prompter& prompter, FormatExampleSource example, QWidget* parent);

    // Fills the list and the edit box (call at the end of the page's set-up).
    void initialise(const QString& text, const QStringList& stored);

    // The page's parser: true when `text` parses; `messages` receives the
    // reasons otherwise.
    virtual bool parse(const QString& text, QStringList& messages) = 0;
    // The page's shorthand.
    virtual EditText replaceShorthand(const EditText& edit) = 0;
    // The live example for the file.
    virtual QString example(const QString& text, const LoadedFile& file) const = 0;
    // A stored line was chosen (or the list lost its last line).
    virtual void lineChosen(const QString& text) = 0;
    // After Empty.
    virtual void emptied() { }
    // The edit box's text changed (typed, a token inserted, a line chosen).
    virtual void textShown(const QString&) { }

    // Sets the edit box (no shorthand runs) and puts the caret at the end.
    void setFormatText(const QString& text);
    EditText editText() const;
    void applyEdit(const EditText& edit);
    void insertAtCaret(const QString& text);
    // Stores `text` as a line and selects it (no parse).
    void storeLine(const QString& text);
    void selectLine(int index);

    // Where the page puts its own controls, above the separator row.
    QGridLayout* tokenGrid() const { return m_tokens; }

private:
    void textChanged();
    void lineSelected(int row);
    void deleteLine();
    void editLine();
    void move(int (*step)(QStringList&, int));
    void refill(int select);
    void updateExample();

    Prompter& m_prompter;
    FormatExampleSource m_source;
    QStringList m_lines;
    bool m_updating = false;

    QLineEdit* m_edit;
    QLabel* m_example;
    QGridLayout* m_tokens;
    QComboBox* m_separator;
    QPushButton* m_addSeparator;
    QPushButton* m_store;
    QPushButton* m_empty;
    QListWidget* m_list;
    QPushButton* m_delete;
    QPushButton* m_editLine;
    QPushButton* m_up;
    QPushButton* m_down;
};

} // namespace zr::gui
