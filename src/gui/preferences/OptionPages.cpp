/*
 * Builds the preference pages for case words, list colours, tag copying and miscellaneous options,
 * and moves their values between widgets and settings. Constant tables drive most of the loops, so
 * a row's index ties together its label, its widget and its setting. load fills the widgets and
 * replaces stored words, colours, undo limits, versions or code pages it cannot use; a later save
 * then writes the replacement. The buttons change only the page, and the settings follow when save
 * runs.
 */
#include "OptionPages.h"

#include "FileListModel.h"
#include "SmallControls.h"
#include "settings/ValueEncoding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

QPushButton* pageButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // Push buttons inside a dialog are auto-default unless told otherwise, and Enter would then
    // press the focused one instead of confirming the dialog.
    b->setAutoDefault(false);
    return b;
}

// Puts the group alone on the page and returns the layout inside the group, not the page's own, so
// callers add their rows to the result.
QVBoxLayout* pageLayout(QWidget* page, QGroupBox* group)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group, 1);
    return new QVBoxLayout(group);
}

// Whether a stored word list can be shown and edited in a one-line box.
bool usableWords(const QString& text)
{
    // One control character, such as a tab or line break, rules out the whole text. An empty text
    // passes, so a list the user has emptied stays empty instead of turning back into the default.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// The rows of the colour page.
struct ColourRow {
    const char* label;
    settings::FileList list;
    // Selects one of the four colours within a ListColours, so the same row can read the stored,
    // the default and the plain value.
    std::uint32_t settings::ListColours::*member;
};

// The position in this table is also the index into the page's colours, swatches and buttons.
// kRowCount must match the number of rows: a larger count would leave rows with a null member
// pointer.
constexpr ColourRow kColourRows[ColorsPage::kRowCount] = {
    { "Use this color for alternate files in the ID3v1.1 List:", settings::FileList::Id3v1,
        &settings::ListColours::alternate },
    { "Use this color for text shown in the ID3v1.1 List:", settings::FileList::Id3v1, &settings::ListColours::text },
    { "Color for untagged files in the ID3v1.1 List:", settings::FileList::Id3v1, &settings::ListColours::untagged },
    { "Text color for untagged files in the ID3v1.1 List:", settings::FileList::Id3v1,
        &settings::ListColours::untaggedText },
    { "Use this color for alternate files in the ID3v2.x List:", settings::FileList::Id3v2,
        &settings::ListColours::alternate },
    { "Use this color for text shown in the ID3v2.x List:", settings::FileList::Id3v2, &settings::ListColours::text },
    { "Color for untagged files in the ID3v2.x List:", settings::FileList::Id3v2, &settings::ListColours::untagged },
    { "Text color for untagged files in the ID3v2.x List:", settings::FileList::Id3v2,
        &settings::ListColours::untaggedText },
};

// "Don't Use Colors": white backgrounds, black text.
settings::ListColours plainColours()
{
    settings::ListColours c;
    c.alternate = 0xFFFFFF;
    c.text = 0;
    c.untagged = 0xFFFFFF;
    c.untaggedText = 0;
    return c;
}

// The case-word boxes: group title, hint.
struct CaseBox {
    const char* title;
    const char* hint;
};
// Must follow the order of kCaseWordsSettings: box i gets its title from here and its text from
// setting i.
constexpr CaseBox kCaseBoxes[4] = {
    { "Capitalize the next letter after the following symbols",
        "Enter symbols in the box above, leaving no space in between each symbol" },
    { "Capitalize the next letter after the following Prefix words",
        "Enter words in the box above, with a comma separating each word" },
    { "Always make these words UPPER case", "Enter words in the box above, with a comma separating each word" },
    { "Always make these words lower case", "Enter words in the box above, with a comma separating each word" },
};

// The order is that of prefs.copyFields, which is read and written by the same index. The names
// also become part of the check boxes' object names.
constexpr const char* kCopyFieldNames[CopyTagsPage::kFieldCount]
    = { "Title", "Artist", "Album", "Year", "Comment", "Genre", "Track" };

// The ID3v2 versions written, in the order of the choices, with their
// setting values.
struct VersionChoice {
    const char* text;
    // Stored with the combo box entry as its data, since position and value differ: entry 1 stands
    // for 3 and entry 2 for 4.
    int value;
};
// The first entry is also the one shown when the stored value matches none of these, so it has to
// remain a sensible fallback.
constexpr VersionChoice kVersions[] = {
    { "Keep the file's version (new tags: ID3v2.3)", 0 },
    { "ID3v2.3", 3 },
    { "ID3v2.4", 4 },
};

} // namespace

// Only the low 24 bits may be in use. 0xFFFFFF is returned as it is, while 0x1000000 gives the
// fallback.
std::uint32_t usableColour(std::uint32_t stored, std::uint32_t fallback)
{
    return stored > 0xFFFFFFu ? fallback : stored;
}

QStringList knownCodePages()
{
    // Probing the decoders happens once, on the first call; later calls return the finished list.
    static const QStringList pages = [] {
        const char* candidates[] = { "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
            "windows-1255", "windows-1256", "windows-1257", "windows-1258", "windows-874", "ISO-8859-1", "ISO-8859-2",
            "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9",
            "ISO-8859-10", "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16", "KOI8-R", "KOI8-U", "IBM437",
            "IBM850", "IBM852", "IBM866", "macintosh", "TIS-620", "Shift_JIS", "EUC-JP", "EUC-KR", "GBK", "GB18030",
            "Big5" };
        QStringList out;
        for (const char* name : candidates) {
            const QString n = QString::fromLatin1(name);
            // These two are offered whether or not Qt has a decoder for them; the other names
            // appear only if a decoder can be created, so the list can differ between systems.
            const bool builtIn = n == QLatin1String("windows-1252") || n == QLatin1String("ISO-8859-1");
            if (builtIn || QStringDecoder(name).isValid())
                out << n;
        }
        return out;
    }();
    return pages;
}

CorrectCasePage::CorrectCasePage(QWidget* parent)
    : PreferencesPage(parent)
{
    auto* group = new QGroupBox(QStringLiteral("Correct Case/Clean Filenames options"), this);
    QVBoxLayout* layout = pageLayout(this, group);
    // The count must agree with kCaseWordsSettings, because load, save and the defaults button go
    // through m_boxes by that table's size.
    for (int i = 0; i < 4; ++i) {
        auto* box = new QGroupBox(QString::fromLatin1(kCaseBoxes[i].title), group);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("caseWords%1").arg(i));
        edit->setAccessibleName(QString::fromLatin1(kCaseBoxes[i].title));
        auto* hint = new QLabel(QString::fromLatin1(kCaseBoxes[i].hint), box);
        auto* inner = new QVBoxLayout(box);
        inner->addWidget(edit);
        inner->addWidget(hint);
        layout->addWidget(box);
        m_boxes[std::size_t(i)] = edit;
    }
    m_defaults = pageButton(QStringLiteral("Use Defaults"), group);
    m_defaults->setObjectName(QStringLiteral("useDefaults"));
    // Fills the edits only, so leaving the page without saving keeps the stored words.
    connect(m_defaults, &QPushButton::clicked, this, [this] {
        const CaseWords words = defaultCaseWords();
        for (std::size_t i = 0; i < kCaseWordsSettings.size(); ++i)
            m_boxes[i]->setText(words.*kCaseWordsSettings[i].member);
    });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_defaults);
    layout->addLayout(row);
    layout->addStretch();
}

void CorrectCasePage::load(const settings::Settings& settings)
{
    // Each list is judged by itself: one unusable list gets its default while the others keep
    // their stored text.
    const CaseWords defaults = defaultCaseWords();
    for (std::size_t i = 0; i < kCaseWordsSettings.size(); ++i) {
        const QString& stored = settings.prefs.caseWords.*kCaseWordsSettings[i].member;
        m_boxes[i]->setText(usableWords(stored) ? stored : defaults.*kCaseWordsSettings[i].member);
        // setText leaves the cursor at the end, which would scroll a long list so that only its
        // tail is visible.
        m_boxes[i]->setCursorPosition(0);
    }
}

bool CorrectCasePage::save(settings::Settings& settings)
{
    // As typed: the case engine reads the lists as they stand.
    for (std::size_t i = 0; i < kCaseWordsSettings.size(); ++i)
        settings.prefs.caseWords.*kCaseWordsSettings[i].member = m_boxes[i]->text();
    return true;
}

// An empty picker is replaced by pickColourWithDialog, so the click handlers can call m_picker
// without testing it first.
ColorsPage::ColorsPage(PreferencesContext::ColourPicker picker, QWidget* parent)
    : PreferencesPage(parent)
    , m_picker(picker ? std::move(picker) : PreferencesContext::ColourPicker(&pickColourWithDialog))
{
    auto* group = new QGroupBox(QStringLiteral("File List Color Options"), this);
    QVBoxLayout* layout = pageLayout(this, group);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kRowCount; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kColourRows[i].label), group);
        auto* swatch = new ColorSwatch(group);
        swatch->setFixedSize(40, 18);
        swatch->setAccessibleName(label->text());
        auto* edit = pageButton(QStringLiteral("Edit Color"), group);
        edit->setObjectName(QStringLiteral("editColor%1").arg(i));
        edit->setAccessibleName(QStringLiteral("Edit Color: ") + label->text());
        label->setBuddy(edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(swatch, i, 1);
        grid->addWidget(edit, i, 2);
        m_swatches[std::size_t(i)] = swatch;
        m_edit[std::size_t(i)] = edit;
        // The row number is captured by value, as the loop variable is gone when the click comes.
        // The colour is read at click time, so the picker opens on the present choice and not on
        // the one loaded.
        connect(edit, &QPushButton::clicked, this, [this, i] {
            const std::uint32_t c = m_colours[std::size_t(i)];
            const auto picked = m_picker(this, toQColor(c));
            // A picker that returns nothing, or an invalid colour, leaves the row as it was.
            if (picked && picked->isValid())
                setColour(i, settings::colourFromRgb(picked->red(), picked->green(), picked->blue()));
        });
    }
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);
    m_defaults = pageButton(QStringLiteral("Use Defaults"), group);
    m_defaults->setObjectName(QStringLiteral("useDefaults"));
    m_noColours = pageButton(QStringLiteral("Don't Use Colors"), group);
    m_noColours->setObjectName(QStringLiteral("noColors"));
    // Takes a function from a list to its full colour set and picks out of the result the one
    // member each row shows. Row 5, for example, takes the text colour of the set for the ID3v2
    // list.
    const auto setAll = [this](auto colours) {
        for (int i = 0; i < kRowCount; ++i)
            setColour(i, colours(kColourRows[i].list).*kColourRows[i].member);
    };
    connect(m_defaults, &QPushButton::clicked, this,
        [setAll] { setAll([](settings::FileList l) { return settings::ListColours::defaults(l); }); });
    connect(m_noColours, &QPushButton::clicked, this,
        [setAll] { setAll([](settings::FileList) { return plainColours(); }); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_defaults);
    row->addWidget(m_noColours);
    layout->addLayout(row);
    layout->addStretch();
}

// The one place that changes a row's colour, keeping the value and its swatch in step. save reads
// m_colours, so setting a swatch directly would show a colour that is never stored.
void ColorsPage::setColour(int row, std::uint32_t colour)
{
    m_colours[std::size_t(row)] = colour;
    m_swatches[std::size_t(row)]->setSwatchColor(colour);
}

void ColorsPage::load(const settings::Settings& settings)
{
    for (int i = 0; i < kRowCount; ++i) {
        // An out-of-range colour is replaced by the default for the same list and the same member,
        // so one bad value does not reset the other rows.
        const ColourRow& r = kColourRows[i];
        setColour(i,
            usableColour(
                settings.prefs.coloursOf(r.list).*r.member, settings::ListColours::defaults(r.list).*r.member));
    }
}

bool ColorsPage::save(settings::Settings& settings)
{
    for (int i = 0; i < kRowCount; ++i)
        settings.prefs.coloursOf(kColourRows[i].list).*kColourRows[i].member = m_colours[std::size_t(i)];
    return true;
}

CopyTagsPage::CopyTagsPage(QWidget* parent)
    : PreferencesPage(parent)
{
    auto* group = new QGroupBox(QStringLiteral("Copy Tags Options"), this);
    QVBoxLayout* layout = pageLayout(this, group);
    auto* hint = new QLabel(QStringLiteral("Select the ID3v1.1 or ID3v2.x tag fields you would like to be copied while "
                                           "copying tags from ID3v1.1 to ID3v2.x, or copying from ID3v2.x to ID3v1.1"),
        group);
    hint->setWordWrap(true);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kFieldCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kCopyFieldNames[i]), group);
        box->setObjectName(QStringLiteral("copy%1").arg(QString::fromLatin1(kCopyFieldNames[i])));
        m_fields[std::size_t(i)] = box;
        // Fills downwards, four boxes to a column: Title to Year go in the first, and Comment,
        // with index 4, starts the second at row 0.
        grid->addWidget(box, i % 4, i / 4);
    }
    m_prompt = new QCheckBox(QStringLiteral("Prompt me for Preferences every time Copy Tags is used"), group);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_selectAll = pageButton(QStringLiteral("Select All"), group);
    m_removeAll = pageButton(QStringLiteral("Remove All"), group);
    m_invert = pageButton(QStringLiteral("Invert Selection"), group);
    // Each box gets the result of change applied to its present state, which Invert Selection
    // needs and the other two ignore. The prompt box is not in m_fields and so stays untouched.
    const auto setAll = [this](auto change) {
        for (QCheckBox* box : m_fields)
            box->setChecked(change(box->isChecked()));
    };
    connect(m_selectAll, &QPushButton::clicked, this, [setAll] { setAll([](bool) { return true; }); });
    connect(m_removeAll, &QPushButton::clicked, this, [setAll] { setAll([](bool) { return false; }); });
    connect(m_invert, &QPushButton::clicked, this, [setAll] { setAll([](bool on) { return !on; }); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_selectAll);
    buttons->addWidget(m_removeAll);
    buttons->addWidget(m_invert);
    buttons->addStretch();
    auto* fieldsRow = new QHBoxLayout;
    fieldsRow->addLayout(grid);
    fieldsRow->addStretch();
    fieldsRow->addLayout(buttons);
    layout->addWidget(hint);
    layout->addLayout(fieldsRow);
    layout->addWidget(m_prompt);
    layout->addStretch();
}

void CopyTagsPage::load(const settings::Settings& settings)
{
    // The boxes and the stored flags share one index, so the order of kCopyFieldNames decides
    // which flag a box shows.
    for (int i = 0; i < kFieldCount; ++i)
        m_fields[std::size_t(i)]->setChecked(settings.prefs.copyFields[std::size_t(i)]);
    m_prompt->setChecked(settings.prefs.promptCopy);
}

bool CopyTagsPage::save(settings::Settings& settings)
{
    for (int i = 0; i < kFieldCount; ++i)
        settings.prefs.copyFields[std::size_t(i)] = m_fields[std::size_t(i)]->isChecked();
    settings.prefs.promptCopy = m_prompt->isChecked();
    return true;
}

MiscellaneousPage::MiscellaneousPage(QWidget* parent)
    : PreferencesPage(parent)
{
    auto* group = new QGroupBox(QStringLiteral("Miscellaneous Options"), this);
    QVBoxLayout* layout = pageLayout(this, group);
    m_time = new QCheckBox(QStringLiteral("Preserve the Last Modified Time stamp for all file operations"), group);
    m_time->setObjectName(QStringLiteral("preserveTime"));
    m_autoLoad
        = new QCheckBox(QStringLiteral("Automatically load the last used directory when the program starts"), group);
    m_autoLoad->setObjectName(QStringLiteral("autoLoad"));
    m_preview
        = new QCheckBox(QStringLiteral("Show the new names before renaming files or creating directories"), group);
    m_preview->setObjectName(QStringLiteral("previewRename"));
    layout->addWidget(m_time);
    layout->addWidget(m_autoLoad);
    layout->addWidget(m_preview);

    auto* form = new QFormLayout;
    m_undo = new QSpinBox(group);
    m_undo->setObjectName(QStringLiteral("undoLimit"));
    // The upper end is 1048576 MB, or 1 TB. The range has to be set before load runs, because a
    // spin box clamps values to its range and starts with a maximum of 99.
    m_undo->setRange(0, 1024 * 1024);
    m_undo->setSuffix(QStringLiteral(" MB"));
    m_version = new QComboBox(group);
    m_version->setObjectName(QStringLiteral("id3v2Version"));
    for (const VersionChoice& v : kVersions)
        m_version->addItem(QString::fromLatin1(v.text), v.value);
    m_codePage = new QComboBox(group);
    m_codePage->setObjectName(QStringLiteral("codePage"));
    // load may append one more entry for a stored page that is not in this list.
    m_codePage->addItems(knownCodePages());
    form->addRow(QStringLiteral("Space kept for undoing the last operations:"), m_undo);
    form->addRow(QStringLiteral("Write ID3v2 tags as:"), m_version);
    form->addRow(QStringLiteral("Code page of ID3v1.1 tags:"), m_codePage);
    layout->addLayout(form);
    auto* hint = new QLabel(QStringLiteral("A new code page applies to the folders loaded from now on (Refresh List "
                                           "reads the loaded folder again)."),
        group);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addStretch();
}

void MiscellaneousPage::load(const settings::Settings& settings)
{
    const settings::PreferenceSettings& p = settings.prefs;
    m_time->setChecked(p.preserveTime);
    m_autoLoad->setChecked(p.autoLoad);
    m_preview->setChecked(p.previewRename);
    // Zero is a valid limit and is kept; only a negative value gives the default. A value above
    // the maximum is clamped by the spin box, and the clamped number is what save writes.
    m_undo->setValue(p.undoLimitMB >= 0 ? p.undoLimitMB : settings::defaultInt(settings::Key::UndoLimitMB));
    // A version or code page that cannot be used shows the default.
    const int version = m_version->findData(p.id3v2Version);
    m_version->setCurrentIndex(version >= 0 ? version : 0);
    // MatchFixedString compares the whole text without regard to case, so a stored WINDOWS-1252
    // selects windows-1252 and is saved in that spelling.
    int page = m_codePage->findText(p.codePage.trimmed(), Qt::MatchFixedString);
    // A page missing from the list but known to Qt is added, so that opening and saving the page
    // does not replace a working setting. A repeated load finds the added entry above and does not
    // add it twice.
    if (page < 0 && !p.codePage.trimmed().isEmpty()
        && QStringDecoder(p.codePage.trimmed().toLatin1().constData()).isValid()) {
        m_codePage->addItem(p.codePage.trimmed());
        page = m_codePage->count() - 1;
    }
    if (page < 0)
        page = m_codePage->findText(settings::defaultString(settings::Key::CodePage), Qt::MatchFixedString);
    // If even the default is not in the list, the first entry is taken. An index of -1 would leave
    // the box without a selection, and save would store an empty code page.
    m_codePage->setCurrentIndex(std::max(page, 0));
}

bool MiscellaneousPage::save(settings::Settings& settings)
{
    settings::PreferenceSettings& p = settings.prefs;
    p.preserveTime = m_time->isChecked();
    p.autoLoad = m_autoLoad->isChecked();
    p.previewRename = m_preview->isChecked();
    p.undoLimitMB = m_undo->value();
    // Reads the value attached to the entry, not its position, which would store 1 or 2 instead of
    // 3 or 4.
    p.id3v2Version = m_version->currentData().toInt();
    p.codePage = m_codePage->currentText();
    return true;
}

} // namespace zr::gui
