#pragma once

#include <QKeySequence>
#include <QList>
#include <span>

namespace zr::gui {

// Every command of the main window's menu. The order is the order of the
// command table below.
enum class Cmd {
    OpenDirectory,
    Play,
    Enqueue,
    OpenLocation,
    RenameFiles,
    DeleteFile,
    Exit,
    WriteTags,
    RemoveTags,
    EditorCase,
    EditorEmpty,
    EditorAllFields,
    EditorNoFields,
    EditorInvertFields,
    SelectAllFiles,
    InvertSelection,
    ShowTabV1,
    ShowTabV2,
    ShowTabLyrics,
    ShowTabPicture,
    SwitchFocus,
    Refresh,
    CopyV1ToV2,
    CopyV2ToV1,
    Synchronize,
    CleanFilenames,
    CorrectCaseOfTags,
    CleanV1Tags,
    CreateDirectory,
    ExportData,
    LookupArtist,
    LookupAlbum,
    LookupTitle,
    RemoveNonId3,
    UseFileFormat,
    UseDirFormat,
    FormatOptions,
    ExportOptions,
    CaseOptions,
    CopyOptions,
    Preferences,
    Manual,
    HomePage,
    About,
    Count
};

class FileActionRunner;
class MainWindow;
class RenameFlows;
class TagCommands;

// What the commands act on: the window and the rooms of its commands.
struct CommandRooms {
    MainWindow& window;
    FileActionRunner& files;
    RenameFlows& names;
    TagCommands& tags;
};
using CommandHandler = void (*)(CommandRooms&);

// The menus of the menu bar, left to right.
enum class Menu { File, Edit, View, Tools, Options, Help };

// One row of the command table: the menu text (a "\t" separates the keys
// shown beside it), the menu it sits in, what it does, and the keys that
// run it. A separator is drawn in the menu before commands that start a
// group.
struct CommandDef {
    Cmd cmd;
    int id;
    const char* menuText;
    Menu menu;
    CommandHandler run;
    QList<QKeySequence> keys;
    bool separatorBefore = false;
    // Commands under "&View Allmusic Info for" form a submenu.
    bool inLookupMenu = false;
};

std::span<const CommandDef> commandTable();
const CommandDef& commandDef(Cmd cmd);

// The title of a menu ("&File", ...).
const char* menuTitle(Menu menu);
inline constexpr const char* kLookupMenuTitle = "&View Allmusic Info for";

// The list context menu: its items in order, the command each one runs (the
// main window's command of the same meaning), and whether a separator
// precedes it. Items of the lookup submenu are marked.
struct ContextItem {
    const char* text;
    Cmd cmd;
    bool separatorBefore = false;
    bool inLookupMenu = false;
};
std::span<const ContextItem> contextMenuTable();
inline constexpr const char* kContextLookupTitle = "View Allmusic Info for";

} // namespace zr::gui
