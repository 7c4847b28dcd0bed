/*
 * Holds the one table that gives each setting its section, name, encoding and default, and the
 * typed functions that read and write settings through it. A Key serves directly as the row
 * number, which a compile-time check guards. Defaults are kept as text, or computed by a function
 * when they depend on the machine or on the case engine; reading an entry passes that default
 * along for when the file has none. The flag and colour functions are thin layers over the integer
 * and string ones, and the numbered lists have their own pair that takes an index.
 */
#include "settings/SettingsTable.h"

#include "formats/CaseWords.h"
#include "platform/Strings.h"
#include "platform/TextCodec.h"
#include "settings/IniFile.h"
#include "settings/ValueEncoding.h"

#include <QDir>
#include <QStandardPaths>

namespace zr::settings {

namespace {

// The default case-word lists come from the case engine's table.
QString caseWordsDefault(int index)
{
    // The index is a position in the case engine's table: 0 symbols, 1 prefix words, 2 upper
    // words, 3 lower words. A reordering there would swap the defaults without an error here.
    // fromUtf16 gets no length, so each default must end in a zero character.
    return QString::fromUtf16(kCaseWordsSettings[std::size_t(index)].defaultValue);
}
// Wrappers like this one are needed because the settings table holds plain functions called
// without arguments, which leaves no place for the index.
QString caseSymbolsDefault()
{
    return caseWordsDefault(0);
}
QString prefixWordsDefault()
{
    return caseWordsDefault(1);
}
QString upperWordsDefault()
{
    return caseWordsDefault(2);
}
QString lowerWordsDefault()
{
    return caseWordsDefault(3);
}

// The folder pickers start in the user's home folder.
QString homeFolder()
{
    return QDir::homePath();
}

// Unlike homeFolder this ends in a slash: /home/user gives /home/user/.
QString homeFolderWithSeparator()
{
    return QDir::homePath() + QLatin1Char('/');
}

// Enqueueing hands the files to Audacious when it is installed.
QString enqueueDefault()
{
    // findExecutable searches the PATH each time the default is asked for, and readString asks for
    // it even when the file holds a command. So the default follows what is installed at that
    // moment.
    return QStandardPaths::findExecutable(QStringLiteral("audacious")).isEmpty()
        ? QString()
        : QStringLiteral("audacious --enqueue");
}

using E = Encoding;
// Stands in the count-key column of each row that is not a numbered list. It is also the number of
// rows, so it must not be passed to settingDef as if it were a setting.
constexpr Key kNone = Key::Count;

// clang-format off
constexpr SettingDef kTable[] = {
    { Key::PlacementFlags, "Version 1.2", "flags", E::Integer, "-1", nullptr, kNone, "flags of the main window's placement" },
    { Key::ShowCmd, "Version 1.2", "showCmd", E::Integer, "-1", nullptr, kNone, "show state of the main window (1 normal, 2 minimized, 3 maximized)" },
    { Key::X1, "Version 1.2", "x1", E::Integer, "-1", nullptr, kNone, "left edge of the main window's normal rectangle" },
    { Key::Y1, "Version 1.2", "y1", E::Integer, "-1", nullptr, kNone, "top edge of that rectangle" },
    { Key::X2, "Version 1.2", "x2", E::Integer, "-1", nullptr, kNone, "right edge of that rectangle" },
    { Key::Y2, "Version 1.2", "y2", E::Integer, "-1", nullptr, kNone, "bottom edge of that rectangle" },
    { Key::InitialPath, "OpenDlg", "InitialPath", E::String, "", homeFolder, kNone, "the folder last opened; the folder that Refresh List reloads" },
    { Key::RecurseSubdirs, "OpenDlg", "Recursesubdir", E::Flag, "0", nullptr, kNone, "Recurse Subdirectories of the folder picker" },
    { Key::FilterIndex, "OpenDlg", "nFilterIndex", E::Integer, "1", nullptr, kNone, "file-type filter index of the folder picker" },
    { Key::InitialPicPath, "OpenDlg", "InitialPicPath", E::String, "", homeFolderWithSeparator, kNone, "the folder last used for pictures" },
    { Key::CurrentTab, "CurrentTab", "nTab", E::Integer, "0", nullptr, kNone, "index of the selected tab of the main window" },
    { Key::UseFileFormat, "CustomFormat", "CFChk", E::Flag, "0", nullptr, kNone, "Use Filename Format" },
    { Key::FileFormat, "CustomFormat", "FilenameFormat", E::String, "", nullptr, kNone, "the selected filename format; empty or invalid means the default" },
    { Key::FileFormatCount, "CustomFormat", "FFlistcount", E::Integer, "-1", nullptr, kNone, "number of stored filename formats; -1 means the default alone" },
    { Key::FileFormatItem, "CustomFormat", "FF%d", E::NumberedList, "", nullptr, Key::FileFormatCount, "stored filename format number 0, 1, ..." },
    { Key::UseLeadingZeros, "CustomFormat", "bUseLZero", E::Flag, "0", nullptr, kNone, "Use Leading Zeros For Tracks" },
    { Key::LeadZero1, "CustomFormat", "leadzero1", E::String, "0", nullptr, kNone, "leading-zero text for tracks 1 to 9" },
    { Key::LeadZero2, "CustomFormat", "leadzero2", E::String, "0", nullptr, kNone, "leading-zero text for tracks 10 to 99" },
    { Key::AppendBitrate, "CustomFormat", "bappendbit", E::Flag, "0", nullptr, kNone, "Append Bitrate to filename" },
    { Key::AppendMode, "CustomFormat", "bappendmode", E::Flag, "0", nullptr, kNone, "Append Mode to filename" },
    { Key::UseDirFormat, "CustomFormat", "DFChk", E::Flag, "0", nullptr, kNone, "Use Directory Format" },
    { Key::DirFormat, "CustomFormat", "DirFormat", E::String, "", nullptr, kNone, "the selected directory format; empty or invalid means the default" },
    { Key::DirFormatCount, "CustomFormat", "DFlistcount", E::Integer, "-1", nullptr, kNone, "number of stored directory formats; -1 means the default alone" },
    { Key::DirFormatItem, "CustomFormat", "DF%d", E::NumberedList, "", nullptr, Key::DirFormatCount, "stored directory format number 0, 1, ..." },
    { Key::Title1, "TagBoxes", "Title1", E::Flag, "1", nullptr, kNone, "Title check box of the ID3v1.1 editor" },
    { Key::Artist1, "TagBoxes", "Artist1", E::Flag, "1", nullptr, kNone, "Artist check box of the ID3v1.1 editor" },
    { Key::Album1, "TagBoxes", "Album1", E::Flag, "1", nullptr, kNone, "Album check box of the ID3v1.1 editor" },
    { Key::Year1, "TagBoxes", "Year1", E::Flag, "1", nullptr, kNone, "Year check box of the ID3v1.1 editor" },
    { Key::Comment1, "TagBoxes", "Comment1", E::Flag, "1", nullptr, kNone, "Comment check box of the ID3v1.1 editor" },
    { Key::Genre1, "TagBoxes", "Genre1", E::Flag, "1", nullptr, kNone, "Genre check box of the ID3v1.1 editor" },
    { Key::Track1, "TagBoxes", "Track1", E::Flag, "1", nullptr, kNone, "Track check box of the ID3v1.1 editor" },
    { Key::Title2, "TagBoxes", "Title2", E::Flag, "1", nullptr, kNone, "Title check box of the ID3v2.x editor" },
    { Key::Artist2, "TagBoxes", "Artist2", E::Flag, "1", nullptr, kNone, "Artist check box of the ID3v2.x editor" },
    { Key::Album2, "TagBoxes", "Album2", E::Flag, "1", nullptr, kNone, "Album check box of the ID3v2.x editor" },
    { Key::Year2, "TagBoxes", "Year2", E::Flag, "1", nullptr, kNone, "Year check box of the ID3v2.x editor" },
    { Key::Comment2, "TagBoxes", "Comment2", E::Flag, "1", nullptr, kNone, "Comment check box of the ID3v2.x editor" },
    { Key::Genre2, "TagBoxes", "Genre2", E::Flag, "1", nullptr, kNone, "Genre check box of the ID3v2.x editor" },
    { Key::Track2, "TagBoxes", "Track2", E::Flag, "1", nullptr, kNone, "Track check box of the ID3v2.x editor" },
    { Key::Id3v1Export, "Preferences", "ID3v1Export", E::CommaList, "", nullptr, kNone, "column indices exported from the ID3v1.1 list, in export order" },
    { Key::Id3v1ExportCount, "Preferences", "ID3v1nExport", E::Integer, "0", nullptr, kNone, "number of indices in ID3v1Export" },
    { Key::Id3v1ExportPrompt, "Preferences", "bpromptID3v1", E::Flag, "1", nullptr, kNone, "Prompt me for Preferences every time Export Tags is used, ID3v1.1 list" },
    { Key::Id3v2Export, "Preferences", "ID3v2Export", E::CommaList, "", nullptr, kNone, "column indices exported from the ID3v2.x list, in export order" },
    { Key::Id3v2ExportCount, "Preferences", "ID3v2nExport", E::Integer, "0", nullptr, kNone, "number of indices in ID3v2Export" },
    { Key::Id3v2ExportPrompt, "Preferences", "bpromptID3v2", E::Flag, "1", nullptr, kNone, "the export prompt flag of the ID3v2.x list" },
    { Key::PreserveTime, "Preferences", "bTime", E::Flag, "0", nullptr, kNone, "Preserve the Last Modified Time stamp for all file operations" },
    { Key::AutoLoad, "Preferences", "bAutoLoad", E::Flag, "0", nullptr, kNone, "Automatically load the last used directory when the program starts" },
    { Key::CaseSymbols, "Preferences", "casesymbols", E::String, "", caseSymbolsDefault, kNone, "symbols after which a letter is capitalized" },
    { Key::PrefixWords, "Preferences", "prefixwords", E::String, "", prefixWordsDefault, kNone, "comma-separated prefix words after which a letter is capitalized" },
    { Key::UpperWords, "Preferences", "upperwords", E::String, "", upperWordsDefault, kNone, "comma-separated words always made upper case" },
    { Key::LowerWords, "Preferences", "lowerwords", E::String, "", lowerWordsDefault, kNone, "comma-separated words always made lower case" },
    { Key::Id3v1AlternateColour, "Preferences", "crv1FClr", E::Colour, "00fff5e7", nullptr, kNone, "background of alternate files in the ID3v1.1 list" },
    { Key::Id3v1TextColour, "Preferences", "crv1FTxtClr", E::Colour, "0", nullptr, kNone, "text colour of the ID3v1.1 list" },
    { Key::Id3v1UntaggedColour, "Preferences", "crv1NoTagClr", E::Colour, "00e8e8e8", nullptr, kNone, "background of untagged files in the ID3v1.1 list" },
    { Key::Id3v1UntaggedTextColour, "Preferences", "crv1NoTagTxtClr", E::Colour, "005063af", nullptr, kNone, "text colour of untagged files in the ID3v1.1 list" },
    { Key::Id3v2UntaggedTextColour, "Preferences", "crv2NoTagTxtClr", E::Colour, "005063af", nullptr, kNone, "text colour of untagged files in the ID3v2.x list" },
    { Key::Id3v2UntaggedColour, "Preferences", "crv2NoTagClr", E::Colour, "00e8e8e8", nullptr, kNone, "background of untagged files in the ID3v2.x list" },
    { Key::Id3v2TextColour, "Preferences", "crv2FTxtClr", E::Colour, "0", nullptr, kNone, "text colour of the ID3v2.x list" },
    { Key::Id3v2AlternateColour, "Preferences", "crv2FClr", E::Colour, "00fff5e7", nullptr, kNone, "background of alternate files in the ID3v2.x list" },
    { Key::PromptCopy, "Preferences", "bpromptcopy", E::Flag, "1", nullptr, kNone, "Prompt me for Preferences every time Copy Tags is used" },
    { Key::CopyFields, "Preferences", "arCopyTag", E::BitString, "1111111", nullptr, kNone, "fields Copy Tags copies: Title, Artist, Album, Year, Comment, Genre, Track" },
    { Key::CodePage, "Preferences", "codepage", E::String, LegacyCodec::kDefaultCodePage, nullptr, kNone, "code page of ID3v1 texts (ID3v2 texts follow the ID3v2 standard)" },
    { Key::EnqueueCommand, "Preferences", "EnqueueCommand", E::String, "", enqueueDefault, kNone, "command that hands files to a running player (empty: none)" },
    { Key::LookupHost, "Preferences", "LookupHost", E::String, "www.allmusic.com", nullptr, kNone, "host of the music-information web site" },
    { Key::UpdateDomain, "Preferences", "UpdateDomain", E::String, "www.orvane.com", nullptr, kNone, "the maker's web domain handed to the updater" },
    { Key::HomePage, "Preferences", "HomePage", E::String, "https://www.orvane.com/zurerudiz/", nullptr, kNone, "the address View HomePage opens" },
    { Key::Id3v2Version, "Preferences", "ID3v2Version", E::Integer, "0", nullptr, kNone, "ID3v2 version written: 0 keeps the file's version (new tags 2.3), 3 or 4 writes that version" },
    { Key::PreviewRename, "Preferences", "bPreviewRename", E::Flag, "1", nullptr, kNone, "show the old and new names before Rename Files, Create Directory and Clean Filenames" },
    { Key::UndoLimitMB, "Preferences", "UndoLimitMB", E::Integer, "512", nullptr, kNone, "most space in MiB the undo journal of the last batches may take" },
    { Key::ExportFormat, "Preferences", "ExportFormat", E::Integer, "0", nullptr, kNone, "format of exported lists: 0 tab-separated text, 1 CSV" },
    { Key::Id3v1ColumnOrder, "ID3v1ColOrder", "ColOrder", E::CommaList, "", nullptr, kNone, "display order of the ID3v1.1 list's columns" },
    { Key::Id3v1ColumnWidths, "ID3v1ColWidth", "ColWidth", E::CommaList, "", nullptr, kNone, "width in pixels of each ID3v1.1 list column, by column index" },
    { Key::Id3v2ColumnOrder, "ID3v2ColOrder", "ColOrder", E::CommaList, "", nullptr, kNone, "display order of the ID3v2.x list's columns" },
    { Key::Id3v2ColumnWidths, "ID3v2ColWidth", "ColWidth", E::CommaList, "", nullptr, kNone, "width in pixels of each ID3v2.x list column, by column index" },
    { Key::PreviewWidth, "RenamePreview", "Width", E::Integer, "-1", nullptr, kNone, "width of the Rename Preview dialog as last left (-1: its own)" },
    { Key::PreviewHeight, "RenamePreview", "Height", E::Integer, "-1", nullptr, kNone, "height of the Rename Preview dialog as last left (-1: its own)" },
};
// clang-format on

constexpr bool tableInKeyOrder()
{
    // Row i must hold the key numbered i, for example InitialPath in row 6, so a swapped, repeated
    // or skipped row ends the loop with false.
    for (int i = 0; i < int(std::size(kTable)); ++i)
        if (int(kTable[i].key) != i)
            return false;
    // The loop alone would accept a table whose last rows are missing, since the rows present
    // still match; comparing the size catches that.
    return std::size(kTable) == std::size_t(Key::Count);
}
// settingDef indexes without a search, so a row out of place would make one setting read and write
// another's entry. A new key therefore needs its enum value and its row at the same position, or
// the build fails.
static_assert(tableInKeyOrder(), "the settings table must list every key once, in the order of Key");

// listKeys uses the list's number as the index, so the rows must stay in the order of FileList.
// The column counts, 23 and 25, bound the column numbers accepted in stored lists; from them
// ExportColumns::defaults yields 0 to 21 and 0 to 23.
const ListKeys kListKeys[] = {
    { FileList::Id3v1, 23, Key::Id3v1ColumnOrder, Key::Id3v1ColumnWidths, Key::Id3v1Export, Key::Id3v1ExportCount,
        Key::Id3v1ExportPrompt },
    { FileList::Id3v2, 25, Key::Id3v2ColumnOrder, Key::Id3v2ColumnWidths, Key::Id3v2Export, Key::Id3v2ExportCount,
        Key::Id3v2ExportPrompt },
};

} // namespace

// The reference is to a static array and stays valid for the whole run, which lets listOf in
// SettingCheck.cpp hand out a pointer to it.
const ListKeys& listKeys(FileList list)
{
    return kListKeys[int(list)];
}

// The span views the static table without copying. It includes the numbered-list patterns, which a
// caller looking for single entries must skip, as findSetting does.
std::span<const SettingDef> settingsTable()
{
    return kTable;
}

// A key is its own row number, so no search is needed; the key must be below Key::Count.
const SettingDef& settingDef(Key key)
{
    return kTable[int(key)];
}

QString sectionOf(Key key)
{
    return QString::fromLatin1(settingDef(key).section);
}

// The index matters only for numbered lists: FileFormatItem with 3 turns "FF%d" into "FF3". Other
// keys ignore it.
QString keyName(Key key, int index)
{
    const SettingDef& def = settingDef(key);
    QString name = QString::fromLatin1(def.name);
    if (def.encoding == Encoding::NumberedList)
        name.replace(QLatin1String("%d"), QString::number(index));
    return name;
}

QString defaultText(Key key)
{
    const SettingDef& def = settingDef(key);
    // A function in the row wins over its text, so the text of such a row is not used here.
    return def.machineDefault ? def.machineDefault() : QString::fromUtf8(def.defaultText);
}

// Meant for keys whose default text is a number: UndoLimitMB turns "512" into 512. As the table is
// the one source, settings built without a file and settings read from an empty one agree.
int defaultInt(Key key)
{
    return text::leadingInt(defaultText(key));
}

bool defaultFlag(Key key)
{
    return defaultInt(key) != 0;
}

// Uses the same parser as readColour, so a default such as "00fff5e7" and the same text stored in
// the file give the same colour.
std::uint32_t defaultColour(Key key)
{
    return parseColour(defaultText(key));
}

// The default is worked out on each call, before the file is looked at, and handed over for a
// missing entry.
int readInt(const IniFile& ini, Key key)
{
    return ini.readInt(sectionOf(key), keyName(key), defaultInt(key));
}

// A stored 2 counts as on, and writeFlag would put it back as 1.
bool readFlag(const IniFile& ini, Key key)
{
    return readInt(ini, key) != 0;
}

QString readString(const IniFile& ini, Key key)
{
    return ini.readString(sectionOf(key), keyName(key), defaultText(key));
}

// Goes through the text because colours are stored in hexadecimal: a value such as "e8e8e8" is no
// decimal number for readInt.
std::uint32_t readColour(const IniFile& ini, Key key)
{
    return parseColour(readString(ini, key));
}

// Does not look at the count key, so the caller decides how many indices to read; a gap in the
// numbering gives the list's default text.
QString readElement(const IniFile& ini, Key list, int index)
{
    return ini.readString(sectionOf(list), keyName(list, index), defaultText(list));
}

// Writes even a value equal to the default, so after a save the file pins it: a later change of
// the table's default does not reach that file.
void writeInt(IniFile& ini, Key key, int value)
{
    ini.writeInt(sectionOf(key), keyName(key), value);
}

void writeFlag(IniFile& ini, Key key, bool value)
{
    writeInt(ini, key, value ? 1 : 0);
}

// Takes the text as given; lists and bit strings must already be formatted, as SaveExportColumns
// does with formatCommaList.
void writeString(IniFile& ini, Key key, const QString& value)
{
    ini.writeString(sectionOf(key), keyName(key), value);
}

// formatColour must give a text that parseColour reads back, so the two have to change together.
void writeColour(IniFile& ini, Key key, std::uint32_t value)
{
    writeString(ini, key, formatColour(value));
}

// Writes one element and leaves the count key alone, so the caller has to write the count too.
// Elements beyond a smaller new count are not removed here.
void writeElement(IniFile& ini, Key list, int index, const QString& value)
{
    ini.writeString(sectionOf(list), keyName(list, index), value);
}

} // namespace zr::settings
