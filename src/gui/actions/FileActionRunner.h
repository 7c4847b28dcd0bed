#pragma once

#include "CommandContext.h"
#include "commands/FileActions.h"

namespace zr {
class FileList;
}

namespace zr::gui {

// The commands that hand the files of the active list to the desktop or
// take them off it: play the current file, hand the selected files to the
// player, open their folders, look one up on the music-information site,
// move them to the trash, export the rows; and the help's manual and home
// page. Failures are told through the front end.
class FileActionRunner {
public:
    explicit FileActionRunner(const CommandContext& context);

    void playCurrentFile();
    void enqueueSelectedFiles();
    void openSelectedLocations();
    void webLookup(LookupKind kind);
    void deleteSelectedFiles();
    // Export Data of the active list, with the save dialog of the services.
    void exportData();
    void openManual();
    void openHomePage();

private:
    // True when a row of the list is selected; else says so.
    bool hasSelection(const FileList& list);
    // Hands a file, folder or address to the desktop; false when no program
    // took it.
    bool open(const QUrl& url);

    CommandContext m_c;
};

} // namespace zr::gui
