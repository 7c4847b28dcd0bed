#pragma once

#include "TagEditorFields.h"
#include "settings/CustomFormatSettings.h"

#include <QGroupBox>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace zr {
class FrontEnd;
}

namespace zr::gui {

class TagEditorPage;

// "Choose the Custom Format for Write Tags / Rename Files": the filename
// format and directory format in use, filled from the settings. A format box
// is enabled while its check box is ticked; choosing a line makes it the
// active format.
//
// While a format is in use it holds the fields it fills in the editor of the
// active tab: they are greyed out and their boxes unticked, and every other
// box of that editor starts unticked. Ticking or unticking a box, choosing
// a format and switching tabs move or release the hold.
class CustomFormatGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit CustomFormatGroup(QWidget* parent = nullptr);

    // The settings the group shows and keeps up to date, where format
    // messages go, and the editor of the active tab (nullptr on tabs
    // without field editor).
    void attach(
        settings::CustomFormatSettings& formats, FrontEnd& frontEnd, std::function<TagEditorPage*()> activeEditor);

    // Fills the boxes from the settings given (without touching the holds).
    void load(const settings::CustomFormatSettings& formats);
    // The settings with the boxes' current state.
    void store(settings::CustomFormatSettings& formats) const;
    // After the stored formats or the rename options changed in the
    // settings (the format options): refills both boxes from the attached
    // settings and applies the holds of the formats now chosen.
    void reloadFromSettings();

    // The hold on the active editor: released before the tab changes and
    // applied after it.
    void releaseHolds();
    void applyHolds();

    // The formats in use, parsed (their messages shown). False when a
    // format in use does not parse.
    struct InUse {
        bool useFileFormat = false;
        bool useDirFormat = false;
        CParsedFormat fileFormat;
        CParsedDirFormat dirFormat;
    };
    bool formatsInUse(InUse& inUse);

    QCheckBox* useFileFormat() const { return m_useFile; }
    QCheckBox* useDirFormat() const { return m_useDir; }
    QComboBox* fileFormats() const { return m_fileBox; }
    QComboBox* dirFormats() const { return m_dirBox; }
    QPushButton* formatOptions() const { return m_options; }

private:
    static void fill(QComboBox* box, const settings::FormatChoice& choice);
    static void storeChoice(const QCheckBox* check, const QComboBox* box, settings::FormatChoice& choice);
    // The fields the ticked formats fill.
    FieldFlags heldFields() const;
    void formatsChanged();

    QCheckBox* m_useFile;
    QComboBox* m_fileBox;
    QPushButton* m_options;
    QCheckBox* m_useDir;
    QComboBox* m_dirBox;

    settings::CustomFormatSettings* m_settings = nullptr;
    FrontEnd* m_frontEnd = nullptr;
    std::function<TagEditorPage*()> m_activeEditor;
    bool m_filling = false;
    // The editor that holds fields now, and which.
    QPointer<TagEditorPage> m_heldPage;
    FieldFlags m_held {};
};

} // namespace zr::gui
