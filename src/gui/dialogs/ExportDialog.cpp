/*
 * Runs an export from the optional settings page through the choice of a file to the writing of
 * the selected rows. The save dialog sits behind an interface, so the flow in run() does not
 * depend on a window. A missing result means that the user cancelled, while an outcome means that
 * the export was attempted. Two of the outcomes are also explained to the user here.
 */
#include "ExportDialog.h"

#include "workspace/Columns.h"

#include <QFileDialog>

namespace zr::gui {

std::optional<QString> DialogSaveFileChooser::chooseSaveFile(QWidget* parent, const SaveFileRequest& request)
{
    QFileDialog dialog(parent, request.caption, request.folder);
    // The dialog is set up completely before exec(), and its selection is read only after it was
    // accepted.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

ExportDialog::ExportDialog(SaveFileChooser& chooser, FrontEnd& frontEnd, QWidget* parent)
    : m_chooser(chooser)
    , m_frontEnd(frontEnd)
    , m_parent(parent)
{
}

SaveFileRequest ExportDialog::request(ListKind list, exporting::Format format, const QString& folder)
{
    SaveFileRequest r;
    r.caption = QStringLiteral("Export Data");
    r.folder = folder;
    r.fileName = list == ListKind::V1 ? QStringLiteral("Mp3 ID3v1.1 List") : QStringLiteral("Mp3 ID3v2.x List");
    if (format == exporting::Format::Csv)
        r.filters = QStringList { QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All Files (*)") };
    else
        r.filters = QStringList { QStringLiteral("Tab Delimited Text Files (*.txt)"), QStringLiteral("All Files (*)") };
    // Drops the first character of the suffix, so ".txt" becomes "txt"; the proposed file name has
    // no ending of its own.
    r.defaultSuffix = exporting::fileSuffix(format).mid(1);
    return r;
}

std::optional<exporting::Outcome> ExportDialog::run(const FileList& list, const settings::PreferenceSettings& prefs,
    const QString& folder, const ShowExportPage& showExportPage)
{
    // The settings have their own enum for the two lists; a kind other than V1 is taken as ID3v2.
    const auto settingsList = list.kind() == ListKind::V1 ? settings::FileList::Id3v1 : settings::FileList::Id3v2;
    // With the prompt off, the page is not shown and the stored settings are used as they are.
    if (prefs.exportOf(settingsList).prompt && !showExportPage())
        return std::nullopt;
    // The page may have changed the columns and the format.
    const settings::ExportColumns& columns = prefs.exportOf(settingsList);
    const exporting::Format format = exporting::formatFromSetting(prefs.exportFormat);
    const auto path = m_chooser.chooseSaveFile(m_parent, request(list.kind(), format, folder));
    if (!path)
        return std::nullopt;
    // The path goes on as chosen, even if the user typed another ending through "All Files"; the
    // export then answers NotTxt, which is reported below.
    const exporting::Outcome outcome = exporting::exportSelectedRows(list, columns.columns, *path, m_frontEnd, format);
    if (outcome == exporting::Outcome::NotTxt) {
        // Saying nothing would leave the user believing the list was saved.
        m_frontEnd.showMessage(QStringLiteral("Nothing was written: the name of an exported list must end in %1.")
                                   .arg(exporting::fileSuffix(format)),
            MessageIcon::Warning);
    } else if (outcome == exporting::Outcome::NoColumns) {
        m_frontEnd.showMessage(
            QStringLiteral("Nothing was written: no columns are chosen for export."), MessageIcon::Warning);
    }
    return outcome;
}

} // namespace zr::gui
