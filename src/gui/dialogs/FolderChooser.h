#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace zr::gui {

// One question for a folder, with the values the dialog shows and changes.
struct FolderPick {
    enum class Style {
        Mp3Folder,        // "Directory": an MP3 file (or a folder) chooses its folder
        WorkingDirectory, // "Select Working Directory": the folder being shown
    };
    Style style = Style::Mp3Folder;
    QString folder;       // in: where to start; out: the chosen folder
    int filterIndex = 1;  // the file-type filter (1-based), in and out
    bool recurse = false; // "Recurse Subdirectories", in and out
    bool hideRecurse = false;
};

// How the window asks for a folder. Tests answer without a window.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // The chosen folder, or none when the user cancelled. `filterIndex` is
    // the file-type filter to start with (1-based) and receives the one
    // last used.
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& initialFolder, int& filterIndex) = 0;

    // Asks as `pick` says; true with `pick` updated when the user chose a
    // folder, false (and `pick` unchanged) on cancel. By default the plain
    // folder choice, the recurse flag unchanged.
    virtual bool pickFolder(QWidget* parent, FolderPick& pick);
};

// An open-file dialog for MP3 files: choosing any MP3 file chooses its
// folder; a folder may also be chosen directly (select it, or open it and
// press "Open" with no file selected).
class Mp3FolderChooser : public FolderChooser {
public:
    std::optional<QString> chooseFolder(QWidget* parent, const QString& initialFolder, int& filterIndex) override;
    // The MP3 dialog with a "Recurse Subdirectories" box (unless hidden), or
    // the "Select Working Directory" picker.
    bool pickFolder(QWidget* parent, FolderPick& pick) override;
};

// The folder a chosen path stands for: a folder itself, or the folder of a
// file; empty when the path is neither.
QString folderOfChoice(const QString& path);

// What a file manager hands over (command line, drop, "Open With"): the
// folders to load as one list (each named folder, and the folder of each
// named file, once each, in the given order) and the MP3 files named, to
// select once they are loaded. Paths that are neither are left out.
struct NamedPaths {
    QStringList folders;
    QStringList files;
};
NamedPaths namedPaths(const QStringList& paths);

} // namespace zr::gui
