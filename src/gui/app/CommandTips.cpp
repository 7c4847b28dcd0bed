/*
 * Maps each command to one sentence for the user, kept apart from the command table that holds its
 * text and keys. buildCommandMenus sets the sentence as status tip and tool tip of an action, and
 * buildCommandButtons does the same for a button, so a command reads alike in both places. The
 * context menu's items get no tip.
 */
#include "CommandTips.h"

namespace zr::gui {

QString commandTip(Cmd cmd)
{
    using enum Cmd;
    // There is no default case, so that a compiler with switch warnings on can point out a command
    // added without a tip.
    switch (cmd) {
    case OpenDirectory:
        return QStringLiteral("Choose a folder (or any MP3 file in it) and load its MP3 files");
    case Play:
        return QStringLiteral("Play the current file with the desktop's player");
    case Enqueue:
        return QStringLiteral("Hand the selected files to the player (the EnqueueCommand setting)");
    case OpenLocation:
        return QStringLiteral("Open the folder of each selected file in the file manager");
    // With neither format ticked the command edits the current row's file name in place instead.
    case RenameFiles:
        return QStringLiteral("Rename the selected files from their tags with the ticked formats");
    case DeleteFile:
        return QStringLiteral("Move the selected files to the trash, after asking");
    case Exit:
        return QStringLiteral("Save the settings and quit");
    // On the lyrics and picture tabs the command goes to the page of that tab and not to the field
    // editors.
    case WriteTags:
        return QStringLiteral("Write the ticked fields of the editor into every selected file");
    case RemoveTags:
        return QStringLiteral("Remove the tag of the current tab from the selected files");
    // This and the next four act on the editor's fields through TagCommands::editorButton; they
    // write no file by themselves.
    case EditorCase:
        return QStringLiteral("Correct the capitalisation of the editor's fields");
    case EditorEmpty:
        return QStringLiteral("Empty the editor's fields");
    case EditorAllFields:
        return QStringLiteral("Tick every field of the editor");
    case EditorNoFields:
        return QStringLiteral("Untick every field of the editor");
    case EditorInvertFields:
        return QStringLiteral("Toggle the ticks of the editor's fields");
    case SelectAllFiles:
        return QStringLiteral("Select every file of the list");
    case InvertSelection:
        return QStringLiteral("Select the files that are not selected, and only those");
    case ShowTabV1:
        return QStringLiteral("Show the ID3v1.1 list and editor");
    case ShowTabV2:
        return QStringLiteral("Show the ID3v2.x list and editor");
    case ShowTabLyrics:
        return QStringLiteral("Show the lyrics editor");
    case ShowTabPicture:
        return QStringLiteral("Show the picture page: the cover and other pictures of the current file");
    case SwitchFocus:
        return QStringLiteral("Move the keyboard focus between the list and the editor");
    case Refresh:
        return QStringLiteral("Read the loaded folder again");
    // Both copy commands may show the copy options first, depending on a preference; cancelling
    // those copies nothing.
    case CopyV1ToV2:
        return QStringLiteral("Copy the ID3v1.1 fields of the selected files into their ID3v2.x tags");
    case CopyV2ToV1:
        return QStringLiteral("Copy the ID3v2.x fields of the selected files into their ID3v1.1 tags");
    case Synchronize:
        return QStringLiteral("Fill the empty fields of each tag version from the other");
    // Uses the same word lists as the correction of tags, the ones that CaseOptions edits.
    case CleanFilenames:
        return QStringLiteral("Correct the capitalisation of the selected files' names");
    case CorrectCaseOfTags:
        return QStringLiteral("Correct the capitalisation of the selected files' tags");
    case CleanV1Tags:
        return QStringLiteral("Zero-pad the ID3v1.1 fields of the selected files");
    case CreateDirectory:
        return QStringLiteral("Move the selected files into folders built from their tags");
    case ExportData:
        return QStringLiteral("Save the selected rows of the list as a tab-separated text file");
    // The three lookups run the same method, webLookup, with a different kind.
    case LookupArtist:
        return QStringLiteral("Look up the current file's artist on the music web site");
    case LookupAlbum:
        return QStringLiteral("Look up the current file's album on the music web site");
    case LookupTitle:
        return QStringLiteral("Look up the current file's title on the music web site");
    case RemoveNonId3:
        return QStringLiteral("Remove Lyrics3, APE and MusicMatch tags from the selected files");
    // Running this or the next command only toggles a check box; the choice takes effect when a
    // later rename request reads the formats.
    case UseFileFormat:
        return QStringLiteral("Use the filename format when renaming");
    case UseDirFormat:
        return QStringLiteral("Use the directory format when renaming");
    case FormatOptions:
        return QStringLiteral("Edit the filename and directory formats");
    case ExportOptions:
        return QStringLiteral("Choose the columns of the export");
    case CaseOptions:
        return QStringLiteral("Edit the word lists of the case correction");
    // Opens the same preferences page that the copy commands show when they prompt.
    case CopyOptions:
        return QStringLiteral("Choose the fields that the copy commands copy");
    case Preferences:
        return QStringLiteral("Edit the program's preferences");
    case Manual:
        return QStringLiteral("Open the user manual in the browser");
    case HomePage:
        return QStringLiteral("Open the program's home page in the browser");
    case About:
        return QStringLiteral("Show the program's version");
    // Count is the number of commands and not a command itself. It is listed only so that the
    // switch covers the whole enumeration.
    case Count:
        break;
    }
    // Reached for Count or a value outside the enumeration; the empty string means no tip is
    // shown.
    return {};
}

} // namespace zr::gui
