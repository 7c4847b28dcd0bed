#pragma once

#include "settings/CustomFormatSettings.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace zr::gui {

// "Choose the Custom Format for Write Tags / Rename Files": the filename
// format and directory format in use, filled from the settings. A format box
// is enabled while its check box is ticked; choosing a line makes it the
// active format. What the formats do to the editors comes with the editors.
class CustomFormatGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit CustomFormatGroup(QWidget* parent = nullptr);

    void load(const settings::CustomFormatSettings& formats);
    // The settings with the boxes' current state.
    void store(settings::CustomFormatSettings& formats) const;

    QCheckBox* useFileFormat() const { return m_useFile; }
    QCheckBox* useDirFormat() const { return m_useDir; }
    QComboBox* fileFormats() const { return m_fileBox; }
    QComboBox* dirFormats() const { return m_dirBox; }
    QPushButton* formatOptions() const { return m_options; }

    // After "Custom Format Options" changed the settings: the boxes are
    // filled again.
    void reloadFromSettings(const settings::CustomFormatSettings& formats);

private:
    static void fill(QComboBox* box, const settings::FormatChoice& choice);
    static void storeChoice(const QCheckBox* check, const QComboBox* box, settings::FormatChoice& choice);

    QCheckBox* m_useFile;
    QComboBox* m_fileBox;
    QPushButton* m_options;
    QCheckBox* m_useDir;
    QComboBox* m_dirBox;
};

} // namespace zr::gui
