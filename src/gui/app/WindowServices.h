#pragma once

#include "PreferencesPage.h"
#include "commands/FileActions.h"

#include <QUrl>
#include <functional>
#include <memory>

class QDialog;

namespace zr::gui {

class FolderChooser;
class PictureFileChooser;
class Prompter;
class RenamePreviewer;
class SaveFileChooser;

// The window's ways out: its modal questions and dialogs, and how it hands
// files, folders, web addresses and the player's command to the desktop.
// Tests put stand-ins in; completeServices() fills in the real ones.
struct WindowServices {
    Prompter* prompter = nullptr;
    FolderChooser* folderChooser = nullptr;
    PictureFileChooser* pictureChooser = nullptr;
    RenamePreviewer* renamePreviewer = nullptr;
    // How Export Data asks for its file.
    SaveFileChooser* saveChooser = nullptr;
    // How files, folders and web addresses are opened (the desktop's open
    // action) and how the enqueue command is started (a detached process).
    std::function<bool(const QUrl&)> opener;
    std::function<bool(const ProcessCall&)> starter;
    // How the preferences dialog is run (modally) and how a colour is
    // picked (the colour dialog).
    std::function<int(QDialog&)> runDialog;
    PreferencesContext::ColourPicker pickColour;
};

// The real services made for those left empty, kept while the window lives.
class RealServices;

// Fills every empty service of `services` with the real one; the returned
// object owns what was made.
std::shared_ptr<RealServices> completeServices(WindowServices& services);

} // namespace zr::gui
