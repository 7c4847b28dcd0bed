#pragma once

#include "PreferencesPage.h"

#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zr::gui {

class ColorSwatch;

// "ID3v1.1 Tab" and "ID3v2.x Tab": empty pages that group the column pages
// of their list in the tree.
class GroupPage : public PreferencesPage {
    Q_OBJECT
public:
    using PreferencesPage::PreferencesPage;
    void load(const settings::Settings&) override { }
    bool save(settings::Settings&) override { return true; }
};

// "Correct Case": the four word lists of case correction, edited in place.
class CorrectCasePage : public PreferencesPage {
    Q_OBJECT
public:
    explicit CorrectCasePage(QWidget* parent = nullptr);
    void load(const settings::Settings& settings) override;
    bool save(settings::Settings& settings) override;

    // The boxes in the order symbols, prefix words, upper words, lower words.
    QLineEdit* box(int i) const { return m_boxes[std::size_t(i)]; }
    QPushButton* defaultsButton() const { return m_defaults; }

private:
    std::array<QLineEdit*, 4> m_boxes {};
    QPushButton* m_defaults = nullptr;
};

// "Colors": the eight colours of the two lists.
class ColorsPage : public PreferencesPage {
    Q_OBJECT
public:
    static constexpr int kRowCount = 8;
    ColorsPage(PreferencesContext::ColourPicker picker, QWidget* parent = nullptr);
    void load(const settings::Settings& settings) override;
    bool save(settings::Settings& settings) override;

    ColorSwatch* swatch(int row) const { return m_swatches[std::size_t(row)]; }
    QPushButton* editButton(int row) const { return m_edit[std::size_t(row)]; }
    QPushButton* defaultsButton() const { return m_defaults; }
    QPushButton* noColoursButton() const { return m_noColours; }

private:
    void setColour(int row, std::uint32_t colour);

    PreferencesContext::ColourPicker m_picker;
    std::array<std::uint32_t, kRowCount> m_colours {};
    std::array<ColorSwatch*, kRowCount> m_swatches {};
    std::array<QPushButton*, kRowCount> m_edit {};
    QPushButton* m_defaults = nullptr;
    QPushButton* m_noColours = nullptr;
};

// "Copy Tags": the fields Copy Tags copies and whether it asks first.
class CopyTagsPage : public PreferencesPage {
    Q_OBJECT
public:
    static constexpr int kFieldCount = 7;
    explicit CopyTagsPage(QWidget* parent = nullptr);
    void load(const settings::Settings& settings) override;
    bool save(settings::Settings& settings) override;

    // Title, Artist, Album, Year, Comment, Genre, Track.
    QCheckBox* fieldBox(int field) const { return m_fields[std::size_t(field)]; }
    QCheckBox* promptBox() const { return m_prompt; }
    QPushButton* selectAllButton() const { return m_selectAll; }
    QPushButton* removeAllButton() const { return m_removeAll; }
    QPushButton* invertButton() const { return m_invert; }

private:
    std::array<QCheckBox*, kFieldCount> m_fields {};
    QCheckBox* m_prompt = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_removeAll = nullptr;
    QPushButton* m_invert = nullptr;
};

// "Miscellaneous": file times, auto-load, rename preview, the undo space,
// the ID3v2 version written and the code page of ID3v1 tags.
class MiscellaneousPage : public PreferencesPage {
    Q_OBJECT
public:
    explicit MiscellaneousPage(QWidget* parent = nullptr);
    void load(const settings::Settings& settings) override;
    bool save(settings::Settings& settings) override;

    QCheckBox* preserveTimeBox() const { return m_time; }
    QCheckBox* autoLoadBox() const { return m_autoLoad; }
    QCheckBox* previewRenameBox() const { return m_preview; }
    QSpinBox* undoLimitBox() const { return m_undo; }
    QComboBox* versionBox() const { return m_version; }
    QComboBox* codePageBox() const { return m_codePage; }

private:
    QCheckBox* m_time = nullptr;
    QCheckBox* m_autoLoad = nullptr;
    QCheckBox* m_preview = nullptr;
    QSpinBox* m_undo = nullptr;
    QComboBox* m_version = nullptr;
    QComboBox* m_codePage = nullptr;
};

// The legacy code pages this system can decode, by their usual names.
QStringList knownCodePages();

// A stored colour as the pages show it: the default when the value is not a
// colour (bits above the 24 colour bits set).
std::uint32_t usableColour(std::uint32_t stored, std::uint32_t fallback);

} // namespace zr::gui
