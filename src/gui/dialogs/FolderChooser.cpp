#include "FolderChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace zr::gui {

namespace {

const QStringList& filters()
{
    static const QStringList f = { QStringLiteral("MP3 File (*.mp3 *.MP3 *.Mp3 *.mP3)"), QStringLiteral("All Files (*)") };
    return f;
}

// Accepts a selected folder (or, with nothing selected, the folder shown)
// instead of walking into it; walking in is still a double click away.
class Mp3FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    QString chosen;

    void accept() override
    {
        const QStringList files = selectedFiles();
        const QString picked = files.isEmpty() ? QString() : files.first();
        const QFileInfo info(picked);
        if (picked.isEmpty() || (info.isDir() && QDir::cleanPath(picked) == QDir::cleanPath(directory().absolutePath()))) {
            chosen = directory().absolutePath();
            QDialog::accept();
            return;
        }
        if (info.isDir()) {
            chosen = info.absoluteFilePath();
            QDialog::accept();
            return;
        }
        if (info.isFile()) {
            chosen = info.absolutePath();
            QDialog::accept();
            return;
        }
        // A typed name that is neither a file nor a folder: stay open.
    }
};

} // namespace

QString folderOfChoice(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return info.absoluteFilePath();
    if (info.isFile())
        return info.absolutePath();
    return {};
}

std::optional<QString> Mp3FolderChooser::chooseFolder(QWidget* parent, const QString& initialFolder, int& filterIndex)
{
    Mp3FileDialog dialog(parent, QStringLiteral("Open"), initialFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Open"));
    dialog.setNameFilters(filters());
    const int index = std::clamp(filterIndex, 1, int(filters().size()));
    dialog.selectNameFilter(filters().at(index - 1));
    if (dialog.exec() != QDialog::Accepted || dialog.chosen.isEmpty())
        return std::nullopt;
    filterIndex = int(filters().indexOf(dialog.selectedNameFilter())) + 1;
    if (filterIndex < 1)
        filterIndex = 1;
    return dialog.chosen;
}

} // namespace zr::gui
