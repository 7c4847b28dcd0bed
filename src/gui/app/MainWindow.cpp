/*
 * Builds the main window from the stored settings, joins its parts and writes the settings back on
 * closing. Menus, buttons and list signals end in runCommand(), which hands the command's table
 * entry the rooms made in buildRooms(). Commands that change files pass through runBatch(), which
 * refuses to start while the workspace is busy and brings lists, pages and undo up to date
 * afterwards. m_part names the active tab and decides which list, page and editor the rest works
 * on; switchTab() is where it changes. The constructor comes first, then start() shows the window
 * and loads what was asked for.
 */
#include "MainWindow.h"

#include "CommandContext.h"
#include "CommandMenus.h"
#include "CustomFormatGroup.h"
#include "EditorWrites.h"
#include "FileActionRunner.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FocusSwitch.h"
#include "FolderChooser.h"
#include "FolderLoads.h"
#include "FormatOptionsSheet.h"
#include "ListPanel.h"
#include "LoadedState.h"
#include "LyricsPage.h"
#include "MpegInfoPanel.h"
#include "PicturePage.h"
#include "PreferenceEdits.h"
#include "RenameFlows.h"
#include "SmallControls.h"
#include "TagCommands.h"
#include "TagEditorPage.h"
#include "UndoCommand.h"
#include "WindowFrontEnd.h"
#include "WindowSize.h"
#include "journal/UndoJournal.h"
#include "settings/DroppedFormatReport.h"
#include "settings/SettingsLocation.h"
#include "settings/StoredFormatValidators.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

constexpr int kMinWidth = 767;
constexpr int kMinHeight = 576;
// The list area's width when the columns get their default widths: the
// window's first width less its frame and margins.
constexpr int kInitialListWidth = kMinWidth - 28;

// The tabs' captions, in the order of TagPart.
constexpr const char* kTabNames[] = { "ID3v1.1", "ID3v2.x", "Lyrics", "Picture" };

} // namespace

MainWindow::MainWindow(const StartOptions& options)
    : m_options(options)
    , m_services(options.services)
{
    setWindowIcon(applicationIcon());
    resize(kMinWidth + 120, kMinHeight + 120);
    setAcceptDrops(true);
    // Comes before buildWidgets(), which dereferences m_services.prompter.
    m_realServices = completeServices(m_services);

    // Settings first: every part of the window is built from them.
    m_settingsPath = settings::resolveSettingsPath(options.settingsFile);
    m_ini = IniFile::load(m_settingsPath);
    QList<settings::DroppedFormat> dropped;
    m_settings = settings::LoadAllSettings(m_ini, settings::storedFormatValidators(), &dropped);
    // Kept as text until start(), which reports it after the window has been shown.
    m_droppedFormats = settings::droppedFormatsReport(dropped);
    applyTextPreferences(m_settings.prefs);

    // The order matters: buildMenus() uses the front end and journal made by buildWidgets(), and
    // applySettings() selects a tab, which touches the lists, pages and formats. The minimum size
    // comes last because minimumSizeHint() depends on the finished contents.
    buildWidgets();
    buildMenus();
    applySettings();
    showLoadedState();
    setMinimumSize(designMinimum());
}

QSize MainWindow::designMinimum() const
{
    // The design size, or more where the fonts make the texts wider.
    return QSize(kMinWidth, kMinHeight).expandedTo(minimumSizeHint());
}

// Members are destroyed before the QWidget base deletes its children, so without this delete the
// panels would outlive m_workspace.
MainWindow::~MainWindow()
{
    // The panels' models observe the workspace's lists: they go first.
    delete centralWidget();
}

// Creation follows need: buildLists() reads the workspace's lists, buildPages() needs the
// workspace, the tabs and the format group, and buildRooms() dereferences the editor writes and
// the pages that buildPages() made. The layouts at the end only arrange what exists by then.
void MainWindow::buildWidgets()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    // Status group first: the front end writes to it, the workspace needs
    // the front end, and the lists need the workspace.
    m_statusGroup = new QGroupBox(QStringLiteral("Status:"), central);
    m_statusGroup->setObjectName(QStringLiteral("statusGroup"));
    m_progress = new QProgressBar(m_statusGroup);
    m_progress->setTextVisible(false);
    // QProgressBar shows a busy animation for the range 0 to 0; 0 to 1 at value 0 gives an idle,
    // empty bar.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_percent = new QLabel(m_statusGroup);
    // Reserves room for the widest percentage, so the bar beside the label keeps its width while
    // the number grows.
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* statusRow = new QHBoxLayout(m_statusGroup);
    statusRow->setContentsMargins(6, 2, 6, 6);
    statusRow->addWidget(m_progress, 1);
    statusRow->addWidget(m_percent);

    m_frontEnd = new WindowFrontEnd({ this, m_statusGroup, m_progress, m_percent }, *m_services.prompter, this);
    m_workspace = std::make_unique<Workspace>(*m_frontEnd);
    m_workspace->setWrittenVersion(m_settings.prefs.id3v2Version);
    m_undoJournal = journal::UndoJournal::forLimitMB(m_settings.prefs.undoLimitMB);
    // The workspace gets a bare pointer and m_undoJournal stays the owner, so a replaced journal
    // has to be handed over again, as syncUndoJournal() does.
    m_workspace->setUndoJournal(m_undoJournal.get());

    // The list area: grows wider and taller with the window.
    auto* listArea = new QGroupBox(central);
    listArea->setObjectName(QStringLiteral("listArea"));
    buildLists(listArea);

    // Lower left: the tab control with the editor pages; grows wider.
    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // Lower right: status, MPEG info and custom formats; they keep their
    // size and follow the lower-right corner.
    auto* mpegGroup = new QGroupBox(QStringLiteral("MPEG Info"), central);
    m_mpeg = new MpegInfoPanel(mpegGroup);
    auto* mpegLayout = new QVBoxLayout(mpegGroup);
    mpegLayout->setContentsMargins(2, 0, 2, 2);
    mpegLayout->addWidget(m_mpeg);
    m_formats = new CustomFormatGroup(central);
    buildPages();
    buildRooms();

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(m_statusGroup);
    right->addWidget(mpegGroup);
    right->addWidget(m_formats);
    right->addStretch(1);
    auto* rightBox = new QWidget(central);
    rightBox->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    // As wide as its texts need in the fonts of the desktop, no wider;
    // the tabs beside it take what is left.
    rightBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    auto* lower = new QHBoxLayout;
    lower->addWidget(m_tabs, 1);
    lower->addWidget(rightBox);

    auto* main = new QVBoxLayout(central);
    main->setContentsMargins(6, 4, 6, 6);
    main->setSpacing(4);
    // The stretch factor gives the list area the extra height; the lower row and the buttons have
    // none.
    main->addWidget(listArea, 1);
    main->addLayout(lower);
    CommandButtons buttons = buildCommandButtons(central, [this](Cmd cmd) { runCommand(cmd); });
    m_buttons = buttons.buttons;
    // The panel pointers are copied into the parts here, so buildLists() must have filled m_panels
    // before.
    m_loadedState = std::make_unique<LoadedState>(LoadedState::Parts { this, m_panels, m_tabs, buttons.fileButtons });
    main->addLayout(buttons.row);
}

// Makes one panel for each list and stacks them, so that switchTab() can show one at a time. The
// handlers use m_editorWrites and m_renames, which are created later in buildWidgets(); they reach
// them through the window when a signal arrives, not now.
void MainWindow::buildLists(QWidget* listArea)
{
    m_listStack = new QStackedWidget(listArea);
    for (ListKind kind : { ListKind::V1, ListKind::V2 }) {
        auto* panel = new ListPanel(m_workspace->list(kind), m_listStack);
        panel->setObjectName(kind == ListKind::V1 ? QStringLiteral("id3v1List") : QStringLiteral("id3v2List"));
        panel->view()->setAccessibleName(
            kind == ListKind::V1 ? QStringLiteral("ID3v1.1 list") : QStringLiteral("ID3v2.x list"));
        m_panels[std::size_t(kind)] = panel;
        m_listStack->addWidget(panel);
        connect(panel, &ListPanel::rowShown, this, [this, kind](int row) { showRow(kind, row); });
        // Updates the MPEG panel alone, while rowShown also fills the pages through showRow(). A
        // negative row means no current row and passes null.
        connect(panel, &ListPanel::currentMoved, this, [this, kind](int row) {
            m_mpeg->showMpeg(row >= 0 ? &m_workspace->list(kind).fileAt(row).mpeg : nullptr);
        });
        connect(panel, &ListPanel::rowLeaving, this, [this, kind](int row) {
            // A write here may be a batch over several files: clicks and
            // keys wait until it is done, as during every batch.
            m_frontEnd->setBatchRunning(true);
            // The batch flag is set by hand instead of calling runBatch(), which would also
            // display the current row again and set the loaded state. m_part is read when the row
            // is left, so the write concerns the tab shown at that moment.
            const bool wrote = m_editorWrites->leaveRow(kind, row, m_part);
            m_frontEnd->setBatchRunning(false);
            if (wrote)
                showChangedRows(); // the write is a batch of the journal
        });
        connect(panel, &ListPanel::deletePressed, this, [this] { runCommand(Cmd::DeleteFile); });
        connect(panel, &ListPanel::menuRequested, this, &MainWindow::showContextMenu);
        connect(panel, &ListPanel::doubleClicked, this, [this] { runCommand(Cmd::Play); });
        panel->model()->setRenamer(
            [this, kind](int row, const QString& name) { return m_renames->renameInPlace(kind, row, name); });
    }
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(4, 4, 4, 4);
    listLayout->addWidget(m_listStack);
}

// Creates the four pages and the helpers that work on them. What may change later, such as the
// active tab or the preserve-time preference, is passed as a function and so read anew at each
// use.
void MainWindow::buildPages()
{
    m_fieldPages[0] = new TagEditorPage(ListKind::V1, m_settings.tagBoxes.id3v1, m_tabs);
    m_fieldPages[1] = new TagEditorPage(ListKind::V2, m_settings.tagBoxes.id3v2, m_tabs);
    for (TagEditorPage* page : m_fieldPages)
        connect(page, &TagEditorPage::writeRequested, this, [this] { runCommand(Cmd::WriteTags); });
    // A page's command goes through runBatch() as well, so it is dropped, not queued, when the
    // workspace is not ready.
    const auto batch = [this](const std::function<void()>& command) { runBatch(command); };
    m_lyrics = new LyricsPage(*m_workspace, batch, m_tabs);
    m_lyrics->setPreserveTimes([this] { return m_settings.prefs.preserveTime; });
    connect(m_lyrics, &LyricsPage::filesChanged, this, [this] { showChangedRows(); });
    PicturePage::Services pictureServices;
    pictureServices.workspace = m_workspace.get();
    pictureServices.prompter = m_services.prompter;
    pictureServices.chooser = m_services.pictureChooser;
    pictureServices.opener = m_services.opener;
    pictureServices.runBatch = batch;
    pictureServices.preserveTimes = [this] { return m_settings.prefs.preserveTime; };
    m_picture = new PicturePage(pictureServices, m_settings.openDlg.initialPicPath, m_tabs);
    // The order must match TagPart and kTabNames, because tab indexes are cast to TagPart and
    // back. m_lyrics at index 2, for example, gets the caption "Lyrics".
    const std::array<QWidget*, 4> pages { m_fieldPages[0], m_fieldPages[1], m_lyrics, m_picture };
    for (std::size_t i = 0; i < pages.size(); ++i)
        m_tabs->addTab(pages[i], QString::fromLatin1(kTabNames[i]));
    // Connected after the tabs were added: the first addTab() already changes the current index,
    // and switchTab() would then run before m_editorWrites exists.
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::switchTab);

    // The editor is looked up at call time, since EditorWrites is made in the next statement and
    // itself needs the format group.
    m_formats->attach(m_settings.formats, *m_frontEnd, [this] { return m_editorWrites->editor(m_part); });
    m_editorWrites
        = std::make_unique<EditorWrites>(*m_workspace, *m_frontEnd, m_fieldPages, *m_formats, m_settings.prefs);
    m_focusSwitch = std::make_unique<FocusSwitch>(FocusSwitch::Parts { [this] { return currentPanel()->view(); },
        [this](QWidget* w) { return w == listPanel(ListKind::V1)->view() || w == listPanel(ListKind::V2)->view(); },
        [this] { return m_tabs->currentWidget(); }, [this] { return pageFirstField(); } });
    connect(m_formats->formatOptions(), &QPushButton::clicked, this, [this] { runCommand(Cmd::FormatOptions); });
}

// Gathers what the command classes need from the window. The pointers and functions refer to the
// window and its members, so a context must not be used after the window is gone; part and panel
// are functions so that a room sees the tab active at the time of the call.
CommandContext MainWindow::commandContext()
{
    CommandContext c;
    c.window = this;
    c.workspace = m_workspace.get();
    c.settings = &m_settings;
    c.frontEnd = m_frontEnd;
    c.services = &m_services;
    c.part = [this] { return m_part; };
    c.panel = [this](ListKind kind) { return listPanel(kind); };
    c.runBatch = [this](const std::function<void()>& command) { runBatch(command); };
    c.beforeChange = [this] { syncUndoJournal(); };
    c.afterChange = [this] { showChangedRows(); };
    c.showPreferences = [this](int startCode) { return showPreferences(startCode); };
    return c;
}

void MainWindow::buildRooms()
{
    const CommandContext context = commandContext();
    m_fileActions = std::make_unique<FileActionRunner>(context);
    m_renames = std::make_unique<RenameFlows>(context, *m_formats);
    m_tagCommands = std::make_unique<TagCommands>(context, *m_editorWrites, *m_lyrics, *m_picture);
    m_loads = std::make_unique<FolderLoads>(context, [this] { showLoadedState(); });
    // CommandRooms holds references, so none of the three objects may be replaced while m_rooms is
    // in use.
    m_rooms.reset(new CommandRooms { *this, *m_fileActions, *m_renames, *m_tagCommands });
}

// Returns null for a command without a button, so callers have to test the result.
QPushButton* MainWindow::button(Cmd cmd) const
{
    for (const auto& [c, b] : m_buttons)
        if (c == cmd)
            return b;
    return nullptr;
}

void MainWindow::buildMenus()
{
    const CommandMenus menus = buildCommandMenus(*this, [this](Cmd cmd) { runCommand(cmd); });
    m_actions = menus.actions;

    // Undo and Redo head the Edit menu.
    m_undo = new UndoCommand(m_undoJournal.get(), *m_frontEnd, this);
    // Undo is subject to the same condition as runBatch(): the workspace must be ready.
    m_undo->beforeUndo = [this] { return m_workspace->readyFlag().isSet(); };
    m_undo->afterUndo = [this] {
        if (!m_workspace->currentFolder().isEmpty())
            refreshList();
    };
    QMenu* edit = menus.menus[std::size_t(Menu::Edit)];
    // Null if the Edit menu is empty, and inserting before null appends. Because each insertion
    // goes before the same action, the result reads Undo, Redo, separator, then the old first
    // entry.
    QAction* first = edit->actions().value(0);
    edit->insertAction(first, m_undo->action());
    edit->insertAction(first, m_undo->redoAction());
    edit->insertSeparator(first);
    // The window holds the actions too, so their shortcuts do not hang on the menu alone.
    addAction(m_undo->action());
    addAction(m_undo->redoAction());

    // Escape: stops a load, otherwise saves and closes.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limited to this window being active, so a dialog in a window of its own keeps its Escape
    // key.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &MainWindow::cancel);
}

// Carries m_settings into the workspace and the widgets; collectSettings() is the way back, so a
// setting added to one usually needs its line in the other. The tab is selected last, when
// columns, colours and formats are in place.
void MainWindow::applySettings()
{
    m_workspace->setCurrentFolder(m_settings.openDlg.initialPath);
    m_workspace->setRecurse(m_settings.openDlg.recurseSubdirs);
    for (ListKind kind : { ListKind::V1, ListKind::V2 }) {
        const auto list = kind == ListKind::V1 ? settings::FileList::Id3v1 : settings::FileList::Id3v2;
        ListPanel* panel = listPanel(kind);
        panel->initColumns(kInitialListWidth, m_settings.columnsOf(list));
        panel->setColours(m_settings.prefs.coloursOf(list));
    }
    m_formats->load(m_settings.formats);
    m_mpeg->showMpeg(nullptr);
    // The saved tab (a tab that does not exist selects the first).
    const int tab = m_settings.currentTab >= 0 && m_settings.currentTab < m_tabs->count() ? m_settings.currentTab : 0;
    selectTab(tab);
}

// Shows the window first, so that messages and load progress have a visible window behind them.
// Paths named at the start take precedence over the automatic load.
void MainWindow::start()
{
    showAsLeft(*this, m_settings.placement, designMinimum());
    // std::exchange empties the stored text, so a further call would not repeat the message.
    if (!m_droppedFormats.isEmpty())
        m_frontEnd->showMessage(std::exchange(m_droppedFormats, {}), MessageIcon::Warning);
    // The folder option goes ahead of the other paths: folder "A" with path "B" gives "A", "B",
    // and if neither exists it is "A" that openFolder() gets.
    QStringList named = m_options.paths;
    if (!m_options.folder.isEmpty())
        named.prepend(m_options.folder);
    if (!named.isEmpty() && !namedPaths(named).folders.isEmpty()) {
        openPaths(named);
    } else if (!named.isEmpty()) {
        // Nothing that exists: the load reports the missing folder.
        openFolder(named.first());
    } else if (m_settings.prefs.autoLoad) {
        refreshList();
    }
}

// Reads the live state of the widgets into m_settings without writing to disk, so it has to run
// while panels and pages still exist.
void MainWindow::collectSettings()
{
    m_settings.placement = placementOf(*this);
    m_settings.id3v1Columns = listPanel(ListKind::V1)->columnSettings();
    m_settings.id3v2Columns = listPanel(ListKind::V2)->columnSettings();
    m_settings.openDlg.initialPath = m_workspace->currentFolder();
    m_settings.currentTab = int(m_part);
    m_formats->store(m_settings.formats);
    m_settings.tagBoxes.id3v1 = fieldsPage(ListKind::V1)->ticks();
    m_settings.tagBoxes.id3v2 = fieldsPage(ListKind::V2)->ticks();
    m_settings.openDlg.initialPicPath = m_picture->pictureFolder();
}

// Works on the same m_ini that the constructor loaded: the settings are put into it first, then it
// is saved as a whole.
void MainWindow::saveAllSettings()
{
    collectSettings();
    settings::SaveAllSettings(m_ini, m_settings);
    // Saving never reports: a settings file that cannot be written keeps
    // its old content.
    m_ini.save();
}

// Refuses to close while a load or batch is under way, because the handlers still running use the
// window's members. The refusal only asks for a stop; the user has to close again afterwards.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_workspace->isLoading() || !m_workspace->readyFlag().isSet()) {
        // A load stops at the next file, a batch runs to its end (the window
        // repaints meanwhile); the window stays open.
        m_frontEnd->requestCancel();
        event->ignore();
        return;
    }
    // Pending lyrics are otherwise written when switchTab() leaves the lyrics page, so closing on
    // that page would lose them.
    m_lyrics->writePendingLyrics();
    saveAllSettings();
    event->accept();
}

// During a load Escape only requests the stop. Otherwise close() leads to closeEvent(), which
// still refuses if a batch is running.
void MainWindow::cancel()
{
    m_frontEnd->requestCancel();
    if (m_workspace->isLoading())
        return;
    close();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only after the drag was accepted on entry, so drags without usable paths
    // end here.
    if (!FolderLoads::droppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList paths = FolderLoads::droppedPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    openPaths(paths);
}

// Wraps a command that changes files. The journal is synchronised first, so a new undo limit
// already holds for this batch; the busy flag and cursor enclose the command; the display is
// updated once it has returned. If the workspace is not ready, the command is silently skipped.
void MainWindow::runBatch(const std::function<void()>& command)
{
    if (!m_workspace->readyFlag().isSet())
        return;
    syncUndoJournal();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_frontEnd->setBatchRunning(true);
    command();
    m_frontEnd->setBatchRunning(false);
    // Qt stacks override cursors, so each one set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    m_frontEnd->flush();
    afterRowsChanged();
    m_undo->refresh();
}

// The light refresh for writes that did not go through runBatch(): it repaints rows and updates
// undo, but leaves the selection and the pages as they are. m_undo is tested because buildMenus()
// creates it after the lists and pages.
void MainWindow::showChangedRows()
{
    for (ListPanel* panel : m_panels)
        panel->refreshRows();
    if (m_undo)
        m_undo->refresh();
}

void MainWindow::afterRowsChanged()
{
    // Both rows of every changed file were re-read: repaint both lists and
    // show the current row of the active one again.
    for (ListPanel* panel : m_panels) {
        panel->pushSelectionToView();
        panel->refreshRows();
    }
    currentPanel()->DisplayItem(currentPanel()->list().currentItem());
    // A command may have changed the number of files; if the last one is gone, this disables pages
    // and buttons.
    showLoadedState();
}

// Until something is loaded the folder is passed as empty, although applySettings() has already
// set the saved one in the workspace. With "D:/Music" saved but not loaded, the title stays the
// program's name alone.
void MainWindow::showLoadedState()
{
    m_loadedState->show(
        m_loads->loaded() ? m_workspace->currentFolder() : QString(), m_workspace->list(ListKind::V1).rowCount() > 0);
}

bool MainWindow::showPreferences(int startCode)
{
    return editPreferences(commandContext(), startCode, kInitialListWidth);
}

// Brings the journal into line with the preference: drops it, creates it or adjusts its limit,
// then tells those who use it.
void MainWindow::syncUndoJournal()
{
    // "UndoLimitMB" may have changed in the preferences; 0 turns undo off.
    const int limit = m_settings.prefs.undoLimitMB;
    if (limit <= 0)
        m_undoJournal.reset();
    else if (!m_undoJournal)
        m_undoJournal = journal::UndoJournal::forLimitMB(limit);
    else
        m_undoJournal->setLimitBytes(std::int64_t(limit) << 20);
    // After reset() or a new journal, the pointers held by the workspace and the undo command are
    // stale, so both are set again in every case.
    m_workspace->setUndoJournal(m_undoJournal.get());
    if (m_undo)
        m_undo->setJournal(m_undoJournal.get());
}

void MainWindow::openFolder(const QString& folder)
{
    m_loads->openFolder(folder);
}

void MainWindow::openPaths(const QStringList& paths)
{
    m_loads->openPaths(paths);
}

void MainWindow::refreshList()
{
    m_loads->refresh();
}

void MainWindow::chooseAndLoadFolder()
{
    m_loads->chooseAndLoad();
}

// Fills the panels for a row of one list; a negative row clears the MPEG panel. The row decides
// the MPEG data alone, while the pages get the panel's shown rows, which can cover several files.
void MainWindow::showRow(ListKind kind, int row)
{
    const FileList& list = m_workspace->list(kind);
    const LoadedFile* file = row >= 0 ? &list.fileAt(row) : nullptr;
    m_mpeg->showMpeg(file ? &file->mpeg : nullptr);
    const ShownRows& shown = listPanel(kind)->shownRows();
    fieldsPage(kind)->showRows(list, shown);
    // The lyrics and picture pages show the ID3v2.x list's current file
    // (or its selected files).
    if (kind == ListKind::V2 && m_part == TagPart::Lyrics)
        m_lyrics->showFiles(shown.paths(list));
    else if (kind == ListKind::V2 && m_part == TagPart::Picture)
        m_picture->showFiles(shown.paths(list));
}

void MainWindow::selectTab(int tab)
{
    if (tab < 0 || tab >= m_tabs->count())
        return;
    // setCurrentIndex() emits nothing when the index stays the same, so switchTab() is called
    // directly. This happens at startup if the saved tab is the first.
    if (m_tabs->currentIndex() == tab)
        switchTab(tab);
    else
        m_tabs->setCurrentIndex(tab); // runs switchTab
}

// Moves the window to another tab; it also accepts the current one, to set up its display. Work
// that concerns the old tab comes before m_part changes, work for the new one after it. QTabWidget
// reports -1 when it has no current tab, which is ignored.
void MainWindow::switchTab(int newTab)
{
    if (newTab < 0)
        return;
    const TagPart old = m_part;
    const TagPart next = TagPart(newTab);
    // Written before the current file can move, while the lyrics page still belongs to it.
    if (old == TagPart::Lyrics && next != TagPart::Lyrics)
        m_lyrics->writePendingLyrics();
    // The format group finds its editor through m_part, so holds are released while it still names
    // the old tab and applied at the end for the new one.
    m_formats->releaseHolds();
    // The focused file moves with the tab: its row in the other list
    // becomes the only selected, current and visible row.
    const auto carry = [this](ListKind from) {
        const FileList& rows = m_workspace->list(from);
        ListPanel* to = listPanel(otherList(from));
        const int row = rows.currentItem();
        to->focusRow(row >= 0 ? to->list().rowOfFile(rows.fileIndex(row)) : -1);
    };
    // The lyrics and picture tabs share the ID3v2.x list, so going from ID3v2.x to Lyrics carries
    // nothing; only entering or leaving ID3v1.1 does.
    if (old == TagPart::Id3v1)
        carry(ListKind::V1);
    if (next == TagPart::Id3v1)
        carry(ListKind::V2);
    // Must be set before DisplayItem() below, since currentPanel() and showRow() go by it.
    m_part = next;
    if (m_tabs->currentIndex() != newTab) {
        // Blocks currentChanged, which would otherwise call this method again from within itself.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(newTab);
    }
    ListPanel* shown = currentPanel();
    m_listStack->setCurrentWidget(shown);
    shown->DisplayItem(shown->list().currentItem());
    if (old != next || !shown->view()->hasFocus())
        shown->view()->setFocus();
    m_formats->applyHolds();
}

QWidget* MainWindow::pageFirstField() const
{
    switch (m_part) {
    case TagPart::Lyrics:
        return m_lyrics->text();
    case TagPart::Picture:
        return m_picture->description();
    default:
        return fieldsPage(currentList())->firstField();
    }
}

void MainWindow::switchWindowFocus()
{
    m_focusSwitch->switchFocus();
}

QMenu* MainWindow::buildContextMenu()
{
    // The zr::gui:: prefix is needed: inside the class the plain name finds this member, which
    // takes no arguments.
    return zr::gui::buildContextMenu(
        this, [this](Cmd cmd) { return action(cmd); }, [this](Cmd cmd) { runCommand(cmd); });
}

void MainWindow::showContextMenu(const QPoint& globalPos)
{
    if (!m_workspace->readyFlag().isSet())
        return;
    // popup() returns at once, unlike exec(), so the list's signal handler is not held up while
    // the menu is open.
    buildContextMenu()->popup(globalPos);
}

// The common gate for menus, buttons, keys and list signals: a disabled action also stops the
// command when it comes from a double click. The action is dereferenced untested, so each Cmd
// passed in must have one.
void MainWindow::runCommand(Cmd cmd)
{
    if (action(cmd)->isEnabled())
        commandDef(cmd).run(*m_rooms);
}

void MainWindow::exit()
{
    // Closes now unless closeAfterLoad() returns true; in that case the window stays open for the
    // moment.
    if (!m_loads->closeAfterLoad())
        close();
}

void MainWindow::editFormatOptions()
{
    // Stores the group's present state first, so the sheet starts from what is on screen; the
    // group is reloaded only if edit() returns true. The list gets the focus back either way.
    m_formats->store(m_settings.formats);
    if (FormatOptionsSheet::edit(this, m_settings.formats, *m_services.prompter, *m_services.folderChooser,
            FormatOptionsSheet::exampleFor(*m_workspace, currentList())))
        m_formats->reloadFromSettings();
    currentPanel()->view()->setFocus();
}

} // namespace zr::gui
