#pragma once

#include "ShownRows.h"
#include "TagEditorFields.h"
#include "settings/TagBoxes.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zr {
class FileList;
class FrontEnd;
struct WriteTagsRequest;
} // namespace zr

namespace zr::gui {

// The field editor of one tag version under the lists: the seven fields of
// the current file, each with a check box (ticked: the field takes part and
// is enabled), and the Case, Empty, All, None and Invert buttons. One class
// serves both versions; the field table decides labels, limits and kinds:
// the ID3v1.1 editor limits the texts to the bytes the block holds and
// offers the genres as a choice, the ID3v2.x editor takes any text, a
// multi-line comment and a typed genre.
class TagEditorPage : public QWidget {
    Q_OBJECT
public:
    enum Button { CaseButton, EmptyButton, AllButton, NoneButton, InvertButton, ButtonCount };

    TagEditorPage(ListKind kind, const settings::TagBoxSettings::Ticks& ticks, QWidget* parent = nullptr);

    ListKind kind() const { return m_kind; }

    // Fills the fields from a row of the list (-1 empties them) and clears
    // the change marks.
    void showRow(const FileList& list, int row);
    // Fills the fields from the rows shown: one row as above; several rows
    // show each field's common value, or nothing with "<different values>"
    // where they differ. With several rows a write takes only the fields
    // the user changes (fieldsToWrite), and the page says how many files
    // it edits.
    void showRows(const FileList& list, const ShownRows& shown);
    const ShownRows& shownRows() const { return m_shown; }
    // Whether the rows shown hold different values in a field the user has
    // not changed yet.
    bool differs(TagField field) const { return m_differ[std::size_t(field)] && !m_edited[std::size_t(field)]; }
    // "6 files selected" while several files are shown.
    QLabel* countLabel() const { return m_count; }
    // The check boxes' ticks, as the settings keep them.
    settings::TagBoxSettings::Ticks ticks() const;

    // The line edit of a field (nullptr for the genre and for the ID3v2.x
    // comment, which is multi-line).
    QLineEdit* field(TagField field) const;
    // The control of any field.
    QWidget* control(TagField field) const { return m_controls[std::size_t(field)]; }
    QPlainTextEdit* commentText() const { return m_comment; }
    QComboBox* genreBox() const { return m_genre; }
    QCheckBox* check(TagField field) const { return m_checks[std::size_t(field)]; }
    QPushButton* button(Button b) const { return m_buttons[std::size_t(b)]; }
    // The first field (where F4 goes).
    QWidget* firstField() const { return control(settings::FieldTitle); }
    // The text of a field as it would be written.
    QString text(TagField field) const;

    // The buttons' commands (also reached from the Edit menu).
    void correctCase();
    void empty();
    void selectAllFields();
    void selectNoFields();
    void invertFields();
    // How "Case" corrects a text (the case word lists of the preferences).
    void setCaseCorrection(std::function<QString(const QString&)> correct) { m_correct = std::move(correct); }

    // The hold of a custom format: the fields it fills are greyed out and
    // their boxes unticked and disabled; releasing enables and ticks them.
    void holdFields(const FieldFlags& fields);
    void releaseFields(const FieldFlags& fields);

    // The change check of the write when the selection leaves the row.
    bool changeCheck();
    // Forgets the pending changes (clears the marks).
    void forgetChanges();
    // After Write Tags: the next change check reports no change.
    void setFirstCheck() { m_change.setFirstCheck(); }

    // Takes the values and the fields that take part into the request.
    // A value of the ID3v1.1 editor that breaks its limit is reported on the
    // front end, gets the focus, and nothing is taken (false).
    bool takeValues(WriteTagsRequest& request, FrontEnd& frontEnd);

signals:
    // Enter in a field (not in the multi-line comment): Write Tags.
    void writeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setText(TagField field, const QString& text);
    void markModified(TagField field);
    bool modified(TagField field) const;
    void clearModified();
    bool takesPart(TagField field) const;
    void showGenre(const QString& genre);
    // The user changed a field (typing, a genre chosen, Case, Empty).
    void markEdited(TagField field);
    void showDiffering(TagField field, bool differing);

    ListKind m_kind;
    std::array<QWidget*, settings::TagFieldCount> m_controls {};
    std::array<QCheckBox*, settings::TagFieldCount> m_checks {};
    std::array<QPushButton*, ButtonCount> m_buttons {};
    QComboBox* m_genre = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QLabel* m_count = nullptr;
    ChangeCheck m_change;
    ShownRows m_shown;
    FieldFlags m_differ {};
    FieldFlags m_edited {};
    bool m_filling = false;
    std::function<QString(const QString&)> m_correct;
};

} // namespace zr::gui
