#pragma once

#include "Commands.h"
#include "PreferencesPage.h"
#include "commands/FileActions.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "workspace/Workspace.h"

#include <QMainWindow>
#include <QPointer>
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

namespace zr {
struct PlannedMove;
struct RenameRequest;
namespace journal {
class UndoJournal;
}
}

namespace zr::gui {

class CustomFormatGroup;
class EditorWrites;
class FocusSwitch;
class FolderChooser;
class LoadedState;
class ListPanel;
class LyricsPage;
class MpegInfoPanel;
class PictureFileChooser;
class PicturePage;
class Prompter;
class RenamePreviewer;
class UndoCommand;
class SaveFileChooser;
class TagEditorPage;
class WindowFrontEnd;

// What the program was started with.
struct StartOptions {
    QString settingsFile;  // --settings FILE (empty: the usual place)
    QString folder;        // a folder (or file) named on the command line
    QStringList paths;     // more of them (a file manager hands several)
    // Replacements for the modal dialogs (tests); null: the real ones.
    Prompter* prompter = nullptr;
    FolderChooser* folderChooser = nullptr;
    PictureFileChooser* pictureChooser = nullptr;
    RenamePreviewer* renamePreviewer = nullptr;
    // How files, folders and web addresses are opened (default: the
    // desktop's open action) and how the enqueue command is started
    // (default: a detached process); tests record them instead.
    std::function<bool(const QUrl&)> opener;
    std::function<bool(const ProcessCall&)> starter;
    // How Export Data asks for its file (null: the save dialog), how the
    // preferences dialog is run (default: modally) and how a colour is
    // picked (default: the colour dialog); tests answer them.
    SaveFileChooser* saveChooser = nullptr;
    std::function<int(QDialog&)> runDialog;
    PreferencesContext::ColourPicker pickColour;
};

// The main window: the two lists above, the editor tabs below left, the
// status, MPEG and custom-format groups below right, eight buttons along the
// bottom, and the menu of every command. It owns the workspace of the
// loaded folder and the settings, routes every command to the core, and
// saves the settings when it closes.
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

    // The current tab: 0 ID3v1.1, 1 ID3v2.x, 2 Lyrics, 3 Picture.
    int currentTab() const { return m_currentTab; }
    ListPanel* listPanel(ListKind kind) const { return m_panels[std::size_t(kind)]; }
    ListPanel* currentPanel() const { return listPanel(listForTab(m_currentTab)); }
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

    // Commands that the tests and the menu share.
    void openFolder(const QString& folder);
    // Files and folders from a file manager: their folders as one list,
    // the named files selected.
    void openPaths(const QStringList& paths);
    void refreshList();
    void chooseAndLoadFolder();
    void selectTab(int tab);
    void switchTab(int newTab);
    void switchWindowFocus();
    // Write Tags on the active tab.
    void writeTags();
    // Escape: stops a load, otherwise saves and closes.
    void cancel();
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
    void buildMenus();
    QPushButton* buildButton(const char* text, Cmd cmd, QWidget* parent);
    void applySettings();
    void collectSettings();
    void restorePlacement();
    // The smallest size that shows every text whole (where the screen
    // holds it).
    QSize designMinimum() const;
    void runCommand(Cmd cmd);
    void runLoad(const std::function<LoadResult()>& load);
    // Runs a file-changing command of the core with the wait cursor, then
    // shows the refreshed rows and the current row again.
    void runBatch(const std::function<void()>& command);
    void afterRowsChanged();
    // The title names the folder; with no files the list says how to
    // start and the editors and file buttons are disabled (LoadedState).
    void showLoadedState();
    // The rename request of the format boxes (false: a format did not
    // parse; its messages were shown).
    bool renameRequest(RenameRequest& request);
    void renameFiles();
    // The preview of a naming command's plan while "bPreviewRename" is on;
    // false when the user cancelled.
    bool previewNames(const QList<PlannedMove>& plan);
    // Follows the setting "UndoLimitMB" before each batch.
    void syncUndoJournal();
    // Copy Tags in a direction (kCopyV1ToV2, kCopyV2ToV1), after the copy
    // options when they ask to be shown.
    void copyTags(int direction);
    // The file actions on the current list: play the current file, hand the
    // selected files to the player, open their folders, look one up.
    void playCurrentFile();
    void enqueueSelectedFiles();
    void openSelectedLocations();
    void webLookup(LookupKind kind);
    // True when a row of the list is selected; else says so.
    bool hasSelection(const FileList& list);
    // Export Data of the list of the current tab.
    void exportData();
    // The lists show the settings' colours and columns.
    void applyListPreferences();
    bool renameInPlace(ListKind kind, int row, const QString& newName);
    void showRow(ListKind kind, int row);
    void showContextMenu(const QPoint& globalPos);
    QWidget* pageFirstField() const;

    StartOptions m_options;
    QString m_settingsPath;
    IniFile m_ini;
    settings::Settings m_settings;

    std::unique_ptr<Prompter> m_ownPrompter;
    std::unique_ptr<FolderChooser> m_ownChooser;
    std::unique_ptr<SaveFileChooser> m_ownSaveChooser;
    SaveFileChooser* m_saveChooser = nullptr;
    Prompter* m_prompter = nullptr;
    FolderChooser* m_chooser = nullptr;
    std::unique_ptr<PictureFileChooser> m_ownPictureChooser;
    std::unique_ptr<RenamePreviewer> m_ownPreviewer;
    RenamePreviewer* m_previewer = nullptr;
    std::unique_ptr<journal::UndoJournal> m_undoJournal;
    UndoCommand* m_undo = nullptr;

    QGroupBox* m_statusGroup = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_percent = nullptr;
    WindowFrontEnd* m_frontEnd = nullptr;
    std::function<bool(const QUrl&)> m_opener;
    std::function<bool(const ProcessCall&)> m_starter;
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

    int m_currentTab = 0;
    bool m_closeAfterLoad = false;
    bool m_loaded = false; // a folder was loaded (or tried)
    bool m_settingsSaved = false;
    // Stored formats left out at start-up, reported once by start().
    QString m_droppedFormats;
};

} // namespace zr::gui
