#pragma once

#include "Commands.h"
#include "WindowServices.h"
#include "commands/TagPart.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "workspace/Workspace.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace zr::journal {
class UndoJournal;
}

namespace zr::gui {

class CustomFormatGroup;
class EditorWrites;
class FileActionRunner;
class FocusSwitch;
class FolderLoads;
class LoadedState;
class ListPanel;
class LyricsPage;
class MpegInfoPanel;
class PicturePage;
class RenameFlows;
class TagCommands;
class TagEditorPage;
class UndoCommand;
class WindowFrontEnd;
struct CommandContext;

// What the program was started with.
struct StartOptions {
    QString settingsFile; // --settings FILE (empty: the usual place)
    QString folder;       // a folder (or file) named on the command line
    QStringList paths;    // more of them (a file manager hands several)
    // Stand-ins for the dialogs and the desktop (tests); empty: the real ones.
    WindowServices services;
};

// The main window: the two lists above, the editor tabs below left, the
// status, MPEG and custom-format groups below right, eight buttons along the
// bottom, and the menu of every command. It owns the workspace of the
// loaded folder and the settings, creates the pages and the rooms of the
// commands and wires them, runs the command table's handlers, and saves the
// settings when it closes.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const StartOptions& options = {});
    ~MainWindow() override;

    // Start-up after construction: places the window as it was left, shows
    // it, and loads the folder named on the command line or, with auto-load
    // on, the last folder.
    void start();

    Workspace& workspace() { return *m_workspace; }
    settings::Settings& settings() { return m_settings; }
    const QString& settingsPath() const { return m_settingsPath; }
    WindowFrontEnd& frontEnd() { return *m_frontEnd; }

    // The current tab: 0 ID3v1.1, 1 ID3v2.x, 2 Lyrics, 3 Picture (the
    // order of TagPart), what it works on, and the list it shows.
    int currentTab() const { return int(m_part); }
    TagPart currentPart() const { return m_part; }
    ListKind currentList() const { return listOf(m_part); }
    ListPanel* listPanel(ListKind kind) const { return m_panels[std::size_t(kind)]; }
    ListPanel* currentPanel() const { return listPanel(currentList()); }
    QAction* action(Cmd cmd) const { return m_actions[std::size_t(cmd)]; }
    // "&Undo <operation>" of the Edit menu.
    UndoCommand* undoCommand() const { return m_undo; }
    QPushButton* button(Cmd cmd) const;
    QTabWidget* tabs() const { return m_tabs; }
    QGroupBox* statusGroup() const { return m_statusGroup; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* percentLabel() const { return m_percent; }
    MpegInfoPanel* mpegPanel() const { return m_mpeg; }
    CustomFormatGroup* formatGroup() const { return m_formats; }
    TagEditorPage* fieldsPage(ListKind kind) const { return m_fieldPages[std::size_t(kind)]; }
    LyricsPage* lyricsPage() const { return m_lyrics; }
    PicturePage* picturePage() const { return m_picture; }
    // The list context menu as it is shown now (built on demand).
    QMenu* buildContextMenu();

    // Commands that the tests and the command table share.
    void openFolder(const QString& folder);
    // Files and folders from a file manager: their folders as one list,
    // the named files selected.
    void openPaths(const QStringList& paths);
    void refreshList();
    void chooseAndLoadFolder();
    void selectTab(int tab);
    void switchTab(int newTab);
    void switchWindowFocus();
    // Exit: stops a load and closes after it, otherwise closes.
    void exit();
    // Escape: stops a load, otherwise saves and closes.
    void cancel();
    // The Format Options sheet over the custom formats.
    void editFormatOptions();
    // Writes every setting to the settings file.
    void saveAllSettings();
    // Opens the preferences at a page (its start code); on OK the changes
    // are taken and shown at once. True when the user pressed OK.
    bool showPreferences(int startCode);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildWidgets();
    void buildLists(QWidget* listArea);
    void buildPages();
    void buildRooms();
    void buildMenus();
    CommandContext commandContext();
    void applySettings();
    void collectSettings();
    // The smallest size that shows every text whole (where the screen
    // holds it).
    QSize designMinimum() const;
    void runCommand(Cmd cmd);
    // Runs a file-changing command of the core with the wait cursor, then
    // shows the refreshed rows and the current row again.
    void runBatch(const std::function<void()>& command);
    // Both lists and the undo command show what a change did.
    void showChangedRows();
    void afterRowsChanged();
    // The title names the folder; with no files the list says how to
    // start and the editors and file buttons are disabled (LoadedState).
    void showLoadedState();
    // Follows the setting "UndoLimitMB" before each batch.
    void syncUndoJournal();
    void showRow(ListKind kind, int row);
    void showContextMenu(const QPoint& globalPos);
    QWidget* pageFirstField() const;

    StartOptions m_options;
    // The services of m_options with the real ones filled in.
    WindowServices m_services;
    std::shared_ptr<RealServices> m_realServices;
    QString m_settingsPath;
    IniFile m_ini;
    settings::Settings m_settings;

    std::unique_ptr<journal::UndoJournal> m_undoJournal;
    UndoCommand* m_undo = nullptr;

    QGroupBox* m_statusGroup = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_percent = nullptr;
    WindowFrontEnd* m_frontEnd = nullptr;
    std::unique_ptr<Workspace> m_workspace;

    QStackedWidget* m_listStack = nullptr;
    std::array<ListPanel*, 2> m_panels {};
    QTabWidget* m_tabs = nullptr;
    std::array<TagEditorPage*, 2> m_fieldPages {};
    std::unique_ptr<EditorWrites> m_editorWrites;
    std::unique_ptr<FocusSwitch> m_focusSwitch;
    LyricsPage* m_lyrics = nullptr;
    PicturePage* m_picture = nullptr;
    MpegInfoPanel* m_mpeg = nullptr;
    CustomFormatGroup* m_formats = nullptr;
    std::array<QAction*, std::size_t(Cmd::Count)> m_actions {};
    QList<QPair<Cmd, QPushButton*>> m_buttons;
    std::unique_ptr<LoadedState> m_loadedState;

    // The rooms of the commands, and what the command table's handlers get.
    std::unique_ptr<FileActionRunner> m_fileActions;
    std::unique_ptr<RenameFlows> m_renames;
    std::unique_ptr<TagCommands> m_tagCommands;
    std::unique_ptr<FolderLoads> m_loads;
    std::unique_ptr<CommandRooms> m_rooms;

    TagPart m_part = TagPart::Id3v1;
    // Stored formats left out at start-up, reported once by start().
    QString m_droppedFormats;
};

} // namespace zr::gui
