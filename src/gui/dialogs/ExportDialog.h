#pragma once

#include "frontend/FrontEnd.h"
#include "settings/Preferences.h"
#include "workspace/Export.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace zr::gui {

// What the save dialog of an export starts with.
struct SaveFileRequest {
    QString caption;
    QString folder;        // where it starts
    QString fileName;      // the name it proposes
    QStringList filters;   // "Tab Delimited Text Files (*.txt)", ...
    QString defaultSuffix; // added to a name typed without one ("txt")
};

// How Export Data asks for the file to write; tests answer without a
// window.
class SaveFileChooser {
public:
    virtual ~SaveFileChooser() = default;
    // The chosen path, or none when the user cancelled.
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const SaveFileRequest& request) = 0;
};

// The platform's save dialog; asks before replacing an existing file.
class DialogSaveFileChooser : public SaveFileChooser {
public:
    std::optional<QString> chooseSaveFile(QWidget* parent, const SaveFileRequest& request) override;
};

// Export Data for one list: the export page first when its prompt is on,
// then the save dialog, then the core's export of the selected rows with
// the chosen columns in the chosen format.
class ExportDialog {
public:
    // Shows the list's export page; true when the user pressed OK.
    using ShowExportPage = std::function<bool()>;

    ExportDialog(SaveFileChooser& chooser, FrontEnd& frontEnd, QWidget* parent);

    // The save dialog's request for a list and format.
    static SaveFileRequest request(ListKind list, exporting::Format format, const QString& folder);

    // Runs the export; `prefs` is read after the export page was confirmed.
    // None when the user cancelled the page or the save dialog.
    std::optional<exporting::Outcome> run(const FileList& list, const settings::PreferenceSettings& prefs,
        const QString& folder, const ShowExportPage& showExportPage);

private:
    SaveFileChooser& m_chooser;
    FrontEnd& m_frontEnd;
    QWidget* m_parent;
};

} // namespace zr::gui
