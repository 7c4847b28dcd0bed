/*
 * Holds the commands as data: one row joins a command's identifier, menu text, menu, keys and the
 * function that carries it out. The menu builder walks commandTable() to create the actions, while
 * commandDef() picks out a single row. The functions receive a CommandRooms, through which they
 * reach the window and the objects for files, names and tags, so nearly every row is a single
 * call. The context menu has its own shorter table, which refers to commands by identifier only
 * and repeats neither keys nor functions.
 */
#include "Commands.h"

#include "CustomFormatGroup.h"
#include "FileActionRunner.h"
#include "ListPanel.h"
#include "MainWindow.h"
#include "PageTable.h"
#include "RenameFlows.h"
#include "SmallControls.h"
#include "TagCommands.h"
#include "TagEditorPage.h"
#include "commands/CopyTags.h"

#include <QCheckBox>
#include <array>
#include <vector>

namespace zr::gui {

namespace {

// Makes the conversion from a combined key code explicit, so that the rows can list their keys in
// braces.
QKeySequence key(int k)
{
    return QKeySequence(k);
}

// The rows must stand in the order of the Cmd enumeration, because commandDef uses the identifier
// as an index. A row inserted at a different place from its identifier would shift the rows after
// it, and a lookup would then return a neighbour's text, keys and function.
const std::vector<CommandDef>& table()
{
    using enum Cmd;
    using R = CommandRooms;
    // Held as plain ints so that combining them with a key by | gives an int, which is what key()
    // takes.
    const int ctrl = int(Qt::CTRL);
    const int shift = int(Qt::SHIFT);
    // Qt marks keys of the numeric pad with this modifier, so Ctrl+1 on the pad differs from
    // Ctrl+1 on the main row. Commands that should answer to both list two sequences, as the four
    // tab commands and Play do.
    const int pad = int(Qt::KeypadModifier);
    // Built once, on the first call, and kept until the program ends. After the keys come two
    // flags: a separator before the item, and a place in the lookup submenu. Play ends in `true`
    // and gets a line above it; Artist ends in `false, true` and goes into the submenu. The key
    // names after the tab in a text are only for display and must be kept in step with the keys by
    // hand: "F2 or Ctrl+R" goes with two sequences. Exit names Alt+F4 but binds no key here.
    static const std::vector<CommandDef> t = {
        { OpenDirectory, 32813, "&Open Directory...\tCtrl+O", Menu::File, [](R& r) { r.window.chooseAndLoadFolder(); },
            { key(ctrl | Qt::Key_O) } },
        { Play, 32782, "&Play\tCtrl+Enter", Menu::File, [](R& r) { r.files.playCurrentFile(); },
            { key(ctrl | Qt::Key_Return), key(ctrl | pad | Qt::Key_Enter) }, true },
        { Enqueue, 32793, "En&queue in Player\tCtrl+Q", Menu::File, [](R& r) { r.files.enqueueSelectedFiles(); },
            { key(ctrl | Qt::Key_Q) } },
        { OpenLocation, 32790, "Open File &Location\tCtrl+L", Menu::File, [](R& r) { r.files.openSelectedLocations(); },
            { key(ctrl | Qt::Key_L) } },
        { RenameFiles, 32787, "&Rename File\tF2 or Ctrl+R", Menu::File, [](R& r) { r.names.renameFiles(); },
            { key(Qt::Key_F2), key(ctrl | Qt::Key_R) }, true },
        { DeleteFile, 32804, "&Delete File\tF9", Menu::File, [](R& r) { r.files.deleteSelectedFiles(); },
            { key(Qt::Key_F9) } },
        { Exit, 32807, "&Exit\t Alt+F4", Menu::File, [](R& r) { r.window.exit(); }, {}, true },

        { WriteTags, 32830, "&Write Tags\tF3 or Ctrl+W", Menu::Edit, [](R& r) { r.tags.writeTags(); },
            { key(Qt::Key_F3), key(ctrl | Qt::Key_W) } },
        { RemoveTags, 32831, "Re&move Tags\tCtrl+Del", Menu::Edit, [](R& r) { r.tags.removeTags(); },
            { key(ctrl | Qt::Key_Delete) } },
        { EditorCase, 32825, "Correct &Case", Menu::Edit, [](R& r) { r.tags.editorButton(TagEditorPage::CaseButton); },
            {}, true },
        { EditorEmpty, 32821, "&Empty", Menu::Edit, [](R& r) { r.tags.editorButton(TagEditorPage::EmptyButton); }, {} },
        { EditorAllFields, 32826, "Select &All Fields", Menu::Edit,
            [](R& r) { r.tags.editorButton(TagEditorPage::AllButton); }, {}, true },
        { EditorNoFields, 32827, "Select &None of the Fields", Menu::Edit,
            [](R& r) { r.tags.editorButton(TagEditorPage::NoneButton); }, {} },
        { EditorInvertFields, 32828, "&Invert Field Selection", Menu::Edit,
            [](R& r) { r.tags.editorButton(TagEditorPage::InvertButton); }, {} },
        { SelectAllFiles, 32812, "Select All Files\tCtrl+A", Menu::Edit,
            [](R& r) { r.window.currentPanel()->selectAllItems(); }, { key(ctrl | Qt::Key_A) }, true },
        { InvertSelection, 32839, "Invert Selection\tCtrl+I", Menu::Edit,
            [](R& r) { r.window.currentPanel()->invertSelection(); }, { key(ctrl | Qt::Key_I) } },

        { ShowTabV1, 32814, "ID3v&1.1\tCtrl+1", Menu::View, [](R& r) { r.window.selectTab(int(TagPart::Id3v1)); },
            { key(ctrl | Qt::Key_1), key(ctrl | pad | Qt::Key_1) } },
        { ShowTabV2, 32815, "ID3v&2.x\tCtrl+2", Menu::View, [](R& r) { r.window.selectTab(int(TagPart::Id3v2)); },
            { key(ctrl | Qt::Key_2), key(ctrl | pad | Qt::Key_2) } },
        { ShowTabLyrics, 32816, "&Lyrics\tCtrl+3", Menu::View, [](R& r) { r.window.selectTab(int(TagPart::Lyrics)); },
            { key(ctrl | Qt::Key_3), key(ctrl | pad | Qt::Key_3) } },
        { ShowTabPicture, 32817, "&Picture\tCtrl+4", Menu::View,
            [](R& r) { r.window.selectTab(int(TagPart::Picture)); },
            { key(ctrl | Qt::Key_4), key(ctrl | pad | Qt::Key_4) } },
        { SwitchFocus, 32838, "Switch Window Focus\tF4", Menu::View, [](R& r) { r.window.switchWindowFocus(); },
            { key(Qt::Key_F4) }, true },
        { Refresh, 32808, "&Refresh\tF5", Menu::View, [](R& r) { r.window.refreshList(); }, { key(Qt::Key_F5) }, true },

        { CopyV1ToV2, 32822, "Copy ID3v1.1----> ID3v&2.x\tF6", Menu::Tools, [](R& r) { r.tags.copyTags(kCopyV1ToV2); },
            { key(Qt::Key_F6) } },
        { CopyV2ToV1, 32823, "Copy ID3v&1.1<---- ID3v2.x\tF7", Menu::Tools, [](R& r) { r.tags.copyTags(kCopyV2ToV1); },
            { key(Qt::Key_F7) } },
        { Synchronize, 32824, "&Synchronize Tags\tF8", Menu::Tools, [](R& r) { r.tags.synchronize(); },
            { key(Qt::Key_F8) } },
        { CleanFilenames, 32820, "Clean File&names\tCtrl+N", Menu::Tools, [](R& r) { r.names.cleanFilenames(); },
            { key(ctrl | Qt::Key_N) }, true },
        { CorrectCaseOfTags, 32841, "Correct Case of &Tags\tCtrl+T", Menu::Tools, [](R& r) { r.tags.correctCase(); },
            { key(ctrl | Qt::Key_T) } },
        { CleanV1Tags, 32845, "Clean ID3v1.1 Tags\tCtrl+K", Menu::Tools, [](R& r) { r.tags.cleanV1Tags(); },
            { key(ctrl | Qt::Key_K) } },
        { CreateDirectory, 32819, "&Create Directory", Menu::Tools, [](R& r) { r.names.createDirectories(); }, {} },
        { ExportData, 32818, "&Export Data...", Menu::Tools, [](R& r) { r.files.exportData(); }, {}, true },
        { LookupArtist, 32835, "&Artist", Menu::Tools, [](R& r) { r.files.webLookup(LookupKind::Artist); }, {}, false,
            true },
        { LookupAlbum, 32836, "Al&bum", Menu::Tools, [](R& r) { r.files.webLookup(LookupKind::Album); }, {}, false,
            true },
        { LookupTitle, 32837, "&Title/Song", Menu::Tools, [](R& r) { r.files.webLookup(LookupKind::Title); }, {}, false,
            true },
        { RemoveNonId3, 32834, "Remove All &Non-ID3 Tags\tCtrl+Shift+Del", Menu::Tools,
            [](R& r) { r.tags.removeNonId3Tags(); }, { key(ctrl | shift | Qt::Key_Delete) }, true },

        { UseFileFormat, 32832, "Use &Filename Format", Menu::Options,
            [](R& r) { r.window.formatGroup()->useFileFormat()->toggle(); }, {} },
        { UseDirFormat, 32833, "Use &Directory Format", Menu::Options,
            [](R& r) { r.window.formatGroup()->useDirFormat()->toggle(); }, {} },
        { FormatOptions, 32829, "Format &Options", Menu::Options, [](R& r) { r.window.editFormatOptions(); }, {} },
        { ExportOptions, 32844, "&Export Tags Options", Menu::Options,
            [](R& r) { r.window.showPreferences(startcode::exportPage(r.window.currentList())); }, {}, true },
        { CaseOptions, 32842, "&Correct Case Options", Menu::Options,
            [](R& r) { r.window.showPreferences(startcode::CorrectCase); }, {} },
        { CopyOptions, 32843, "Copy &Tags Options", Menu::Options,
            [](R& r) { r.window.showPreferences(startcode::CopyTags); }, {} },
        { Preferences, 32811, "Program &Preferences...", Menu::Options,
            [](R& r) { r.window.showPreferences(startcode::showHidePage(r.window.currentList())); }, {}, true },

        { Manual, 32900, "&Manual\tF1", Menu::Help, [](R& r) { r.files.openManual(); }, { key(Qt::Key_F1) } },
        { HomePage, 32810, "&Home Page", Menu::Help, [](R& r) { r.files.openHomePage(); }, {} },
        { About, 32809, "&About Orvane ZurErudiz", Menu::Help,
            [](R& r) {
                // exec() returns only when the dialog is closed, so the dialog can live on the
                // stack.
                AboutDialog about(&r.window);
                about.exec();
            },
            {}, true },
    };
    return t;
}

} // namespace

// The span stays valid for the whole run, since the vector behind it is static and never changes.
std::span<const CommandDef> commandTable()
{
    return table();
}

// Needs a real command: the index is not checked, and Cmd::Count lies one past the last row when
// each command has its row.
const CommandDef& commandDef(Cmd cmd)
{
    return table()[std::size_t(cmd)];
}

const char* menuTitle(Menu menu)
{
    // The titles follow the order of the Menu enumeration. A new menu needs a title at its place
    // here, a larger size for this array, and a larger `menus` array in CommandMenus, which is
    // indexed the same way.
    static constexpr std::array<const char*, 6> titles = { "&File", "&Edit", "&View", "&Tools", "&Options", "&Help" };
    return titles[std::size_t(menu)];
}

// The order here is simply the order on screen and is free to differ from the Cmd enumeration,
// because these rows are walked and never indexed by command.
std::span<const ContextItem> contextMenuTable()
{
    using enum Cmd;
    // The two optional flags mean the same as in the command table, a separator and the lookup
    // submenu. The submenu is created at the first row marked for it, Artist, which fixes its
    // place between Export Data and Preferences. Its separator is added by the builder, so Artist
    // leaves the first flag false. The texts are separate from the menu bar's and carry no
    // mnemonics or key names.
    static const std::vector<ContextItem> items = {
        { "Play", Play },
        { "Enqueue in Player", Enqueue },
        { "Open File Location", OpenLocation },
        { "Write Tags", WriteTags, true },
        { "Rename Files", RenameFiles },
        { "Remove Tags", RemoveTags },
        { "Remove All Non-ID3 Tags", RemoveNonId3 },
        { "Clean Filenames", CleanFilenames },
        { "Copy ID3v1.1----> ID3v2.x", CopyV1ToV2, true },
        { "Copy ID3v1.1<---- ID3v2.x", CopyV2ToV1 },
        { "Synchronize Tags", Synchronize },
        { "Delete File", DeleteFile, true },
        { "Select All Items", SelectAllFiles, true },
        { "Invert Selection", InvertSelection },
        { "Refresh List", Refresh },
        { "Export Data", ExportData, true },
        { "Artist", LookupArtist, false, true },
        { "Album", LookupAlbum, false, true },
        { "Title/Song", LookupTitle, false, true },
        { "Preferences", Preferences, true },
    };
    return items;
}

} // namespace zr::gui
