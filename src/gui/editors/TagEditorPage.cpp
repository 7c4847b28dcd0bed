/*
 * Builds the field editor of one tag version, fills it from list rows and hands its values to a
 * write request. The constructor makes the controls, showRows fills them, and takeValues reads
 * them back. Two sets of marks run side by side: m_edited and m_differ, renewed by showRows,
 * decide what a write to several files takes, while the widgets' modified marks and m_change
 * answer changeCheck, which clears them. Filling must not look like typing, so setText raises
 * m_filling and leaves the text fields unmodified; Case and Empty therefore set their marks after
 * calling it.
 */
#include "TagEditorPage.h"

#include "commands/WriteTags.h"
#include "frontend/FrontEnd.h"
#include "tags/Genres.h"
#include "workspace/FileList.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>

namespace zr::gui {

namespace {

// Indexed by TagEditorPage::Button in the constructor, so the order here must follow that enum.
constexpr const char* kButtonTexts[] = { "Case", "Empty", "All", "None", "Invert" };

// The fields "Case" corrects and "Empty" marks modified.
constexpr TagField kTextFields[]
    = { settings::FieldTitle, settings::FieldArtist, settings::FieldAlbum, settings::FieldComment };
// The fields whose modified mark counts in the change check.
constexpr TagField kEditFields[] = { settings::FieldTitle, settings::FieldArtist, settings::FieldAlbum,
    settings::FieldYear, settings::FieldComment, settings::FieldTrack };

// Refuses typing beyond a field's width: digits only where the field holds
// a number, and no more bytes than the field holds (ID3v1.1, counted in the
// ID3v1 code page), or no limit (0).
class FieldValidator : public QValidator {
public:
    FieldValidator(bool digits, int maxBytes, QObject* parent)
        : QValidator(parent)
        , m_digits(digits)
        , m_maxBytes(maxBytes)
    {
    }
    // Invalid makes the line edit drop the keystroke, so "12a" can't be typed into a digits field.
    // An empty text passes both tests. The digits rule knows no range: it lets a track of 300
    // through, although the track ends at 255, so takeValues still has to check the limits.
    State validate(QString& input, int&) const override
    {
        if (m_digits)
            for (const QChar c : input)
                if (c < u'0' || c > u'9')
                    return Invalid;
        if (m_maxBytes > 0 && v1ByteLength(input) > m_maxBytes)
            return Invalid;
        return Acceptable;
    }

private:
    bool m_digits;
    int m_maxBytes;
};

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

TagEditorPage::TagEditorPage(ListKind kind, const settings::TagBoxSettings::Ticks& ticks, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    const bool v1 = kind == ListKind::V1;
    setObjectName(v1 ? QStringLiteral("id3v1Editor") : QStringLiteral("id3v2Editor"));
    // Made without a parent, like the button column below; the row layout at the end takes both
    // over.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    int gridRow = 0;
    for (const EditorFieldDef& def : editorFields()) {
        const std::size_t i = std::size_t(def.field);
        auto* check = new QCheckBox(QString::fromLatin1(def.label), this);
        m_checks[i] = check;
        QWidget* control = nullptr;
        if (def.field == settings::FieldGenre) {
            m_genre = new QComboBox(this);
            // Only the ID3v2.x box gets a line edit. For the ID3v1.1 box lineEdit() is null, which
            // the code below and showDiffering test for.
            m_genre->setEditable(!v1);
            // A typed genre stays in the edit line and isn't added to the list.
            m_genre->setInsertPolicy(QComboBox::NoInsert);
            m_genre->addItems(GenreBoxEntries());
            // The box is sized for a fixed number of characters, so long genre names don't widen
            // the page.
            m_genre->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            m_genre->setMinimumContentsLength(10);
            // Choosing a genre from the list counts as a change; typing one
            // into the ID3v2.x box does not.
            connect(m_genre, &QComboBox::activated, this, [this] {
                m_change.markGenre();
                markEdited(settings::FieldGenre);
            });
            m_genre->installEventFilter(this);
            if (m_genre->lineEdit()) {
                m_genre->lineEdit()->installEventFilter(this);
                connect(
                    m_genre->lineEdit(), &QLineEdit::textEdited, this, [this] { markEdited(settings::FieldGenre); });
            }
            control = m_genre;
        } else if (def.field == settings::FieldComment && !v1) {
            m_comment = new QPlainTextEdit(this);
            // Without this, Tab would insert a tab character and break the tab order set up below.
            m_comment->setTabChangesFocus(true);
            m_comment->setMaximumHeight(m_comment->fontMetrics().lineSpacing() * 3 + 10);
            // Unlike a line edit's textEdited, textChanged also fires when the program sets the
            // text, so m_filling has to tell the two apart.
            connect(m_comment, &QPlainTextEdit::textChanged, this, [this] {
                if (!m_filling)
                    markEdited(settings::FieldComment);
            });
            control = m_comment;
        } else {
            auto* edit = new QLineEdit(this);
            const bool digits = v1 ? def.v1Digits : def.v2Digits;
            const int maxBytes = v1 ? def.v1MaxBytes : 0;
            if (digits || maxBytes > 0)
                edit->setValidator(new FieldValidator(digits, maxBytes, edit));
            edit->installEventFilter(this);
            const TagField f = def.field;
            connect(edit, &QLineEdit::textEdited, this, [this, f] { markEdited(f); });
            control = edit;
        }
        control->setAccessibleName(QString::fromLatin1(def.label));
        m_controls[i] = control;
        // A new box is unticked, so setChecked(false) emits no toggled signal and would leave the
        // control enabled. The explicit setEnabled after it covers that case.
        connect(check, &QCheckBox::toggled, control, &QWidget::setEnabled);
        check->setChecked(ticks[i]);
        control->setEnabled(ticks[i]);

        grid->addWidget(check, gridRow, 0);
        // Year and track stay in column 1, while the other controls span columns 1 and 2. Column 2
        // takes the spare width, so only the long fields grow with the page.
        const bool shortField = def.field == settings::FieldYear || def.field == settings::FieldTrack;
        if (shortField) {
            control->setMaximumWidth(70);
            grid->addWidget(control, gridRow, 1);
        } else {
            grid->addWidget(control, gridRow, 1, 1, 2);
        }
        ++gridRow;
    }
    grid->setColumnStretch(2, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    for (int b = 0; b < ButtonCount; ++b) {
        auto* button = new QPushButton(QString::fromLatin1(kButtonTexts[b]), this);
        // In a dialog, an auto-default button could be pressed by Enter, which here is meant to
        // write the tags.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        m_buttons[std::size_t(b)] = button;
    }
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("selectionCount"));
    m_count->setWordWrap(true);
    m_count->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    buttons->addWidget(m_count);
    buttons->addStretch(1);
    connect(m_buttons[CaseButton], &QPushButton::clicked, this, &TagEditorPage::correctCase);
    connect(m_buttons[EmptyButton], &QPushButton::clicked, this, &TagEditorPage::empty);
    connect(m_buttons[AllButton], &QPushButton::clicked, this, &TagEditorPage::selectAllFields);
    connect(m_buttons[NoneButton], &QPushButton::clicked, this, &TagEditorPage::selectNoFields);
    connect(m_buttons[InvertButton], &QPushButton::clicked, this, &TagEditorPage::invertFields);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->addLayout(grid, 1);
    row->addLayout(buttons);

    // Tab walks the fields, then the check boxes, then the buttons.
    QWidget* previous = nullptr;
    // Links each widget to the one passed before it; the first has no predecessor and only starts
    // the chain.
    const auto chain = [&previous](QWidget* w) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (const EditorFieldDef& def : editorFields())
        chain(m_controls[std::size_t(def.field)]);
    for (const EditorFieldDef& def : editorFields())
        chain(m_checks[std::size_t(def.field)]);
    for (QPushButton* b : m_buttons)
        chain(b);
}

QLineEdit* TagEditorPage::field(TagField field) const
{
    return qobject_cast<QLineEdit*>(m_controls[std::size_t(field)]);
}

QString TagEditorPage::text(TagField f) const
{
    if (f == settings::FieldGenre)
        return m_genre->currentText();
    // m_comment is null in the ID3v1.1 editor, whose comment is a plain line edit and is read
    // below like the other texts.
    if (f == settings::FieldComment && m_comment)
        return m_comment->toPlainText();
    // The genre and the multi-line comment have returned by now, so field() can't be null here.
    return field(f)->text();
}

void TagEditorPage::setText(TagField f, const QString& text)
{
    // The old value is put back at the end instead of false, so a call made during a longer fill
    // doesn't end that fill early.
    const bool wasFilling = m_filling;
    m_filling = true;
    if (f == settings::FieldGenre) {
        showGenre(text);
    } else if (f == settings::FieldComment && m_comment) {
        m_comment->setPlainText(text);
        m_comment->document()->setModified(false);
    } else {
        QLineEdit* edit = field(f);
        // QLineEdit::setText also clears the modified mark, so a caller that wants the field to
        // count as changed calls markModified afterwards.
        edit->setText(text);
        // Shows the beginning of a text that is longer than the field.
        edit->setCursorPosition(0);
    }
    m_filling = wasFilling;
}

// Only the first change after a fill has an effect: it sets the mark and takes away the
// placeholder and tooltip of a differing field. The mark lasts until the next showRows.
void TagEditorPage::markEdited(TagField f)
{
    const std::size_t i = std::size_t(f);
    if (m_edited[i])
        return;
    m_edited[i] = true;
    // A field the user changed is written as it stands, also when empty.
    if (m_differ[i])
        showDiffering(f, false);
}

void TagEditorPage::showDiffering(TagField f, bool differing)
{
    const QString placeholder = differing ? QString::fromLatin1(kDifferentValues) : QString();
    if (f == settings::FieldGenre) {
        if (m_genre->lineEdit())
            m_genre->lineEdit()->setPlaceholderText(placeholder);
        else
            m_genre->setPlaceholderText(placeholder);
    } else if (f == settings::FieldComment && m_comment) {
        m_comment->setPlaceholderText(placeholder);
    } else {
        field(f)->setPlaceholderText(placeholder);
    }
    m_controls[std::size_t(f)]->setToolTip(differing
            ? QStringLiteral("The selected files hold different values here; what you type replaces them in all")
            : QString());
}

// Does nothing for the genre, whose control is not a line edit; a genre chosen from the list is
// recorded in m_change instead.
void TagEditorPage::markModified(TagField f)
{
    if (f == settings::FieldComment && m_comment)
        m_comment->document()->setModified(true);
    else if (QLineEdit* edit = field(f))
        edit->setModified(true);
}

bool TagEditorPage::modified(TagField f) const
{
    if (f == settings::FieldComment && m_comment)
        return m_comment->document()->isModified();
    const QLineEdit* edit = field(f);
    return edit && edit->isModified();
}

void TagEditorPage::showGenre(const QString& genre)
{
    // The exact name, else the first name that begins with the text, else
    // "Other" (the ID3v1.1 box) or the text itself (the ID3v2.x box).
    int index = m_genre->findText(genre, Qt::MatchFixedString);
    // An empty text is kept out because every name begins with it, and the first entry would be
    // chosen.
    if (index < 0 && !genre.isEmpty() && !m_genre->isEditable())
        index = m_genre->findText(genre, Qt::MatchStartsWith);
    if (index >= 0)
        m_genre->setCurrentIndex(index);
    else if (m_genre->isEditable())
        m_genre->setEditText(genre);
    else
        m_genre->setCurrentIndex(m_genre->findText(GenreName(kGenreOther)));
}

void TagEditorPage::showRow(const FileList& list, int row)
{
    ShownRows shown;
    shown.row = row;
    showRows(list, shown);
}

// If two files share the artist "A" but have the titles "X" and "Y", the artist shows "A" and the
// title stays empty with the placeholder. A write then takes neither until the user changes it.
void TagEditorPage::showRows(const FileList& list, const ShownRows& shown)
{
    m_shown = shown;
    RowValues values;
    if (shown.isSeveral()) {
        values = valuesOfRows(list, shown.several);
    } else {
        for (const EditorFieldDef& def : editorFields())
            values.texts[std::size_t(def.field)]
                = shown.row >= 0 ? list.cellText(shown.row, def.listColumn) : QString();
        // With no row the other fields are empty, but the genre shows "Other", the same state that
        // empty() leaves.
        if (shown.row < 0)
            values.texts[settings::FieldGenre] = GenreName(kGenreOther);
    }
    m_edited = {};
    m_differ = values.differ;
    for (const EditorFieldDef& def : editorFields()) {
        const std::size_t i = std::size_t(def.field);
        // setText can't be used here: for an empty text the ID3v1.1 box would fall back to
        // "Other", which would look like a value the files share.
        if (def.field == settings::FieldGenre && m_differ[i]) {
            // No genre chosen: the box shows the placeholder.
            const bool wasFilling = m_filling;
            m_filling = true;
            if (m_genre->isEditable())
                m_genre->setEditText(QString());
            else
                m_genre->setCurrentIndex(-1);
            m_filling = wasFilling;
        } else {
            setText(def.field, values.texts[i]);
        }
        showDiffering(def.field, m_differ[i]);
    }
    m_count->setText(shown.isSeveral() ? QStringLiteral("%1 files selected").arg(shown.count()) : QString());
    m_change.rowShown();
}

// A field held by a custom format reads as unticked here, because holdFields unticks its box.
settings::TagBoxSettings::Ticks TagEditorPage::ticks() const
{
    settings::TagBoxSettings::Ticks t {};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = m_checks[i]->isChecked();
    return t;
}

void TagEditorPage::correctCase()
{
    // No correction is set until setCaseCorrection is called, and calling an empty std::function
    // throws.
    if (!m_correct)
        return;
    for (const TagField f : kTextFields) {
        // A field whose files differ has no text to correct: it stays out.
        if (differs(f))
            continue;
        // Changing case can change the length, as when "ß" becomes "SS", so the result is measured
        // again below and dropped if it no longer fits.
        QString corrected = m_correct(text(f));
        // The ID3v1.1 field keeps its width.
        if (m_kind == ListKind::V1 && !fitsV1Field(f, corrected))
            corrected = text(f);
        // The marks must follow setText, which clears the modified mark. They are set even when
        // the correction changes nothing, so with several files shown a common value in a ticked
        // field is then written to all of them.
        setText(f, corrected);
        markModified(f);
        markEdited(f);
    }
}

void TagEditorPage::empty()
{
    for (const EditorFieldDef& def : editorFields())
        setText(def.field, QString());
    // The ID3v1.1 track is a number, so its emptied value is 0 and not an empty text.
    if (m_kind == ListKind::V1)
        setText(settings::FieldTrack, QStringLiteral("0"));
    setText(settings::FieldGenre, GenreName(kGenreOther));
    for (const TagField f : kTextFields)
        markModified(f);
    // Emptying is a change of every field, on purpose.
    for (const EditorFieldDef& def : editorFields())
        markEdited(def.field);
}

void TagEditorPage::selectAllFields()
{
    // A disabled box belongs to a field a custom format fills: it stays.
    for (QCheckBox* check : m_checks)
        if (check->isEnabled())
            check->setChecked(true);
}

void TagEditorPage::selectNoFields()
{
    for (QCheckBox* check : m_checks)
        if (check->isEnabled())
            check->setChecked(false);
}

// For an enabled box the control is enabled exactly when the box is ticked, so its state stands
// for the tick. Setting the box changes that control through toggled, which is harmless as each
// pair is visited once.
void TagEditorPage::invertFields()
{
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        if (m_checks[i]->isEnabled())
            m_checks[i]->setChecked(!m_controls[i]->isEnabled());
}

void TagEditorPage::holdFields(const FieldFlags& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i])
            continue;
        m_checks[i]->setChecked(false);
        m_checks[i]->setEnabled(false);
        m_controls[i]->setEnabled(false);
    }
}

// The tick from before the hold isn't remembered: a field that was unticked then comes back
// ticked.
void TagEditorPage::releaseFields(const FieldFlags& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i])
            continue;
        m_checks[i]->setEnabled(true);
        m_checks[i]->setChecked(true);
        m_controls[i]->setEnabled(true);
    }
}

// The marks are read before they are cleared, so each change is reported at most once. They are
// cleared even when the first check after a write answers false. m_edited is left alone, so a
// later takeValues still knows which fields the user changed.
bool TagEditorPage::changeCheck()
{
    bool any = false;
    for (const TagField f : kEditFields)
        any = any || modified(f);
    clearModified();
    return m_change.check(any);
}

void TagEditorPage::clearModified()
{
    for (const TagField f : kEditFields) {
        if (f == settings::FieldComment && m_comment)
            m_comment->document()->setModified(false);
        else if (QLineEdit* edit = field(f))
            edit->setModified(false);
    }
}

void TagEditorPage::forgetChanges()
{
    clearModified();
    m_change.rowShown();
}

bool TagEditorPage::takesPart(TagField f) const
{
    const QCheckBox* check = m_checks[std::size_t(f)];
    return check->isEnabled() && check->isChecked();
}

bool TagEditorPage::takeValues(WriteTagsRequest& request, FrontEnd& frontEnd)
{
    FieldTexts texts;
    FieldSet fields = FieldSet::none();
    FieldFlags ticked {};
    for (const EditorFieldDef& def : editorFields())
        ticked[std::size_t(def.field)] = takesPart(def.field);
    // With one file shown the ticks alone decide; m_edited matters only for several.
    const FieldFlags writes = fieldsToWrite(ticked, m_edited, m_shown.isSeveral());
    for (const EditorFieldDef& def : editorFields()) {
        const bool on = writes[std::size_t(def.field)];
        // The cast between the two enums relies on the static_assert in TagEditorFields.h that
        // their values agree.
        fields.set(zr::TagField(def.field), on);
        // A field that takes no part is not checked either.
        if (on)
            texts[std::size_t(def.field)] = text(def.field);
    }
    if (m_kind == ListKind::V2) {
        takeV2Values(texts, request.v2);
        request.v2.fields = fields;
        return true;
    }
    // Collected in a local, so a value over its limit leaves request.v1 untouched.
    V1EditorValues values;
    if (const auto bad = takeV1Values(texts, values)) {
        frontEnd.showMessage(v1LimitMessage(*bad), MessageIcon::Warning);
        QWidget* control = m_controls[std::size_t(*bad)];
        control->setFocus();
        if (QLineEdit* edit = field(*bad))
            edit->selectAll();
        return false;
    }
    values.fields = fields;
    request.v1 = values;
    return true;
}

bool TagEditorPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter writes (Ctrl+Enter is the window's Play). The multi-line
        // comment keeps Enter for its new lines.
        if (isEnter(key) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && watched != m_comment) {
            // While the genre list is open, Enter belongs to it and picks the entry.
            if (m_genre->view()->isVisible())
                return false;
            emit writeRequested();
            // The key is used up here, so the control itself doesn't act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zr::gui
