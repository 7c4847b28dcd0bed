#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace zr::gui {

// How the "Directory" command asks for a folder. Tests answer without a
// window.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // The chosen folder, or none when the user cancelled. `filterIndex` is
    // the file-type filter to start with (1-based) and receives the one
    // last used.
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& initialFolder, int& filterIndex) = 0;
};

// An open-file dialog for MP3 files: choosing any MP3 file chooses its
// folder; a folder may also be chosen directly (select it, or open it and
// press "Open" with no file selected).
class Mp3FolderChooser : public FolderChooser {
public:
    std::optional<QString> chooseFolder(QWidget* parent, const QString& initialFolder, int& filterIndex) override;
};

// The folder a chosen path stands for: a folder itself, or the folder of a
// file; empty when the path is neither.
QString folderOfChoice(const QString& path);

} // namespace zr::gui
