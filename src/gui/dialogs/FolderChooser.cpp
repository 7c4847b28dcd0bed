/*
 * Asks for a folder, either in a folder picker or in a file dialog in which choosing a file means
 * its folder. Both ways write into a FolderPick, which is changed only when the user confirms.
 * Paths that arrive from elsewhere are sorted into folders and MP3 files by the same rule that a
 * file stands for its folder.
 */
#include "FolderChooser.h"

#include "FolderPicker.h"
#include "platform/Strings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QGridLayout>

namespace zr::gui {

namespace {

const QStringList& filters()
{
    static const QStringList f
        = { QStringLiteral("MP3 File (*.mp3 *.MP3 *.Mp3 *.mP3)"), QStringLiteral("All Files (*)") };
    return f;
}

// Accepts a selected folder (or, with nothing selected, the folder shown)
// instead of walking into it; walking in is still a double click away.
class Mp3FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Set by accept() before it closes the dialog; empty means that nothing was accepted.
    QString chosen;

    void accept() override
    {
        const QStringList files = selectedFiles();
        const QString picked = files.isEmpty() ? QString() : files.first();
        const QFileInfo info(picked);
        if (picked.isEmpty()
            || (info.isDir() && QDir::cleanPath(picked) == QDir::cleanPath(directory().absolutePath()))) {
            chosen = directory().absolutePath();
            // Calls QDialog's accept and skips QFileDialog's own, which would open a selected
            // folder instead of returning it.
            QDialog::accept();
            return;
        }
        if (info.isDir()) {
            chosen = info.absoluteFilePath();
            QDialog::accept();
            return;
        }
        // A file stands for the folder that holds it: "/music/a.mp3" gives "/music".
        if (info.isFile()) {
            chosen = info.absolutePath();
            QDialog::accept();
            return;
        }
        // A typed name that is neither a file nor a folder: stay open.
    }
};

// Keeps a button enabled: the file dialog greys "Open" while no file name
// is typed, but Open with no name chooses the folder shown.
class KeepEnabled : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QPushButton*>(watched);
        // The event arrives while the button is being disabled, so it is enabled again from the
        // event loop. The button is the timer's context, which drops the call if the button is
        // destroyed first. Enabling sends the event once more, but the isEnabled() test ends it
        // there.
        if (button && event->type() == QEvent::EnabledChange && !button->isEnabled())
            QTimer::singleShot(0, button, [button] { button->setEnabled(true); });
        return false;
    }
};

} // namespace

// An existing folder gives itself, an existing file its folder, and a path that is neither gives
// an empty string.
QString folderOfChoice(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return info.absoluteFilePath();
    if (info.isFile())
        return info.absolutePath();
    return {};
}

// Version for choosers that supply only chooseFolder(); it ignores the style and the recurse
// fields. The filter index goes through a local copy, so a cancelled choice leaves pick untouched.
bool FolderChooser::pickFolder(QWidget* parent, FolderPick& pick)
{
    int filterIndex = pick.filterIndex;
    const std::optional<QString> folder = chooseFolder(parent, pick.folder, filterIndex);
    if (!folder)
        return false;
    pick.folder = *folder;
    pick.filterIndex = filterIndex;
    return true;
}

// Keeps the order of the input and names each folder once, but does not remove repeated files. Two
// MP3 files in "/m" give one folder and two files; a text file there adds just the folder, and a
// path that does not exist adds nothing.
NamedPaths namedPaths(const QStringList& paths)
{
    NamedPaths named;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString folder = folderOfChoice(path);
        if (folder.isEmpty())
            continue;
        const QString clean = QDir::cleanPath(folder);
        if (!named.folders.contains(clean))
            named.folders << clean;
        if (info.isFile() && text::hasMp3Extension(path))
            named.files << QDir::cleanPath(info.absoluteFilePath());
    }
    return named;
}

// Here chooseFolder() rests on pickFolder(), the reverse of the base class. Without this class's
// own pickFolder() the two would call each other without end.
std::optional<QString> Mp3FolderChooser::chooseFolder(QWidget* parent, const QString& initialFolder, int& filterIndex)
{
    FolderPick pick;
    pick.folder = initialFolder;
    pick.filterIndex = filterIndex;
    pick.hideRecurse = true;
    if (!pickFolder(parent, pick))
        return std::nullopt;
    filterIndex = pick.filterIndex;
    return pick.folder;
}

bool Mp3FolderChooser::pickFolder(QWidget* parent, FolderPick& pick)
{
    if (pick.style == FolderPick::Style::WorkingDirectory) {
        FolderPickerDialog dialog(parent, pick.folder, pick.recurse, pick.hideRecurse);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        pick.folder = dialog.chosenFolder();
        // A hidden box offers no choice, so the caller's recurse value is left alone; the same
        // holds for the file dialog below.
        if (!pick.hideRecurse)
            pick.recurse = dialog.recurse();
        return true;
    }
    int& filterIndex = pick.filterIndex;
    Mp3FileDialog dialog(parent, QStringLiteral("Open"), pick.folder);
    // A native dialog would have no Qt layout or button box to extend below. The option comes
    // first because Qt wants it set before other properties.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Open"));
    dialog.setNameFilters(filters());
    // The index counts from 1 and may come in out of range: with two filters, 0 becomes 1 and 5
    // becomes 2.
    const int index = std::clamp(filterIndex, 1, int(filters().size()));
    dialog.selectNameFilter(filters().at(index - 1));
    // Whether the folders below the chosen one are loaded too.
    auto* recurse = new QCheckBox(QStringLiteral("Recurse Subdirectories"), &dialog);
    recurse->setObjectName(QStringLiteral("recurseSubdirectories"));
    recurse->setChecked(pick.recurse);
    recurse->setVisible(!pick.hideRecurse);
    // rowCount() is one past the last row, so the box gets a new row across the full width.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(recurse, grid->rowCount(), 0, 1, grid->columnCount());
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* open = box->button(QDialogButtonBox::Open)) {
            // The filter handles later changes only, so the button is also enabled once directly.
            open->installEventFilter(new KeepEnabled(&dialog));
            open->setEnabled(true);
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.chosen.isEmpty())
        return false;
    // indexOf() gives -1 for an unknown filter, which becomes 0 here and then falls back to 1.
    filterIndex = int(filters().indexOf(dialog.selectedNameFilter())) + 1;
    if (filterIndex < 1)
        filterIndex = 1;
    pick.folder = dialog.chosen;
    if (!pick.hideRecurse)
        pick.recurse = recurse->isChecked();
    return true;
}

} // namespace zr::gui
