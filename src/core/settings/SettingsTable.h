#pragma once

#include <QString>
#include <cstdint>
#include <span>

namespace zr {
class IniFile;
}

// Every section and key of the settings file, with its encoding and default:
// the one table that the typed settings model, its load and save steps and
// the command line's listing read.
namespace zr::settings {

enum class Encoding {
    Integer,      // decimal text, possibly negative
    String,       // the text verbatim
    Flag,         // 0 or 1
    Colour,       // 0x00BBGGRR as hexadecimal
    CommaList,    // numbers, each followed by a comma
    BitString,    // one "0" or "1" per option
    NumberedList, // one key per element: the name with %d replaced by the index
};

// The rows of the table, in its order.
enum class Key : int {
    // "Version 1.2": the main window's placement
    PlacementFlags,
    ShowCmd,
    X1,
    Y1,
    X2,
    Y2,
    // "OpenDlg"
    InitialPath,
    RecurseSubdirs,
    FilterIndex,
    InitialPicPath,
    // "CurrentTab"
    CurrentTab,
    // "CustomFormat"
    UseFileFormat,
    FileFormat,
    FileFormatCount,
    FileFormatItem,
    UseLeadingZeros,
    LeadZero1,
    LeadZero2,
    AppendBitrate,
    AppendMode,
    UseDirFormat,
    DirFormat,
    DirFormatCount,
    DirFormatItem,
    // "TagBoxes": the field check boxes of the two editors
    Title1,
    Artist1,
    Album1,
    Year1,
    Comment1,
    Genre1,
    Track1,
    Title2,
    Artist2,
    Album2,
    Year2,
    Comment2,
    Genre2,
    Track2,
    // "Preferences"
    Id3v1Export,
    Id3v1ExportCount,
    Id3v1ExportPrompt,
    Id3v2Export,
    Id3v2ExportCount,
    Id3v2ExportPrompt,
    PreserveTime,
    AutoLoad,
    CaseSymbols,
    PrefixWords,
    UpperWords,
    LowerWords,
    Id3v1AlternateColour,
    Id3v1TextColour,
    Id3v1UntaggedColour,
    Id3v1UntaggedTextColour,
    Id3v2UntaggedTextColour,
    Id3v2UntaggedColour,
    Id3v2TextColour,
    Id3v2AlternateColour,
    PromptCopy,
    CopyFields,
    CodePage,
    EnqueueCommand,
    LookupHost,
    UpdateDomain,
    HomePage,
    Id3v2Version,
    PreviewRename,
    UndoLimitMB,
    ExportFormat,
    // the two lists' column order and widths
    Id3v1ColumnOrder,
    Id3v1ColumnWidths,
    Id3v2ColumnOrder,
    Id3v2ColumnWidths,
    // "RenamePreview": the preview dialog's size as the user left it
    PreviewWidth,
    PreviewHeight,
    Count
};

struct SettingDef {
    Key key;
    const char* section;
    const char* name; // NumberedList: a pattern with "%d"
    Encoding encoding;
    const char* defaultText;     // in the file's encoding
    QString (*machineDefault)(); // set when the default comes from elsewhere (the machine, the case engine)
    Key countKey;                // NumberedList: the key that holds the count
    const char* meaning;
};

std::span<const SettingDef> settingsTable();
const SettingDef& settingDef(Key key);

QString sectionOf(Key key);
// The key name; for a numbered list the name of element `index`.
QString keyName(Key key, int index = 0);
// The default in the file's encoding.
QString defaultText(Key key);

// Typed defaults.
int defaultInt(Key key);
bool defaultFlag(Key key);
std::uint32_t defaultColour(Key key);
inline QString defaultString(Key key)
{
    return defaultText(key);
}

// Typed reads and writes through the table. A flag is on when its number is
// not 0.
int readInt(const IniFile& ini, Key key);
bool readFlag(const IniFile& ini, Key key);
QString readString(const IniFile& ini, Key key);
std::uint32_t readColour(const IniFile& ini, Key key);
QString readElement(const IniFile& ini, Key list, int index);

void writeInt(IniFile& ini, Key key, int value);
void writeFlag(IniFile& ini, Key key, bool value);
void writeString(IniFile& ini, Key key, const QString& value);
void writeColour(IniFile& ini, Key key, std::uint32_t value);
void writeElement(IniFile& ini, Key list, int index, const QString& value);

// The fields of the two tag editors' check boxes and of the copy-tag
// options, in their stored order.
enum TagField { FieldTitle, FieldArtist, FieldAlbum, FieldYear, FieldComment, FieldGenre, FieldTrack, TagFieldCount };

// The two file lists and their keys. The column counts are those of the
// lists' column tables (ID3v1.1: 23 columns, ID3v2.x: 25).
enum class FileList { Id3v1 = 0, Id3v2 = 1 };

struct ListKeys {
    FileList list;
    int columnCount;
    Key columnOrder, columnWidths;
    Key exportColumns, exportCount, exportPrompt;
};

const ListKeys& listKeys(FileList list);

} // namespace zr::settings
