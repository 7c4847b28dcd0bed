/*
 * Copies preferences between an IniFile and PreferenceSettings, driven by small tables that pair a
 * Key with a pointer to the member it fills. Loading starts from a default-constructed object and
 * overwrites it value by value; saving walks the same tables, so one row serves both directions.
 * Export columns need two entries that must agree, a comma list and its count, and a stored list
 * that fails its checks leaves the defaults in place.
 */
#include "settings/Preferences.h"

#include "settings/IniFile.h"
#include "settings/ValueEncoding.h"

namespace zr::settings {

namespace {

// The eight colours in the order of the table.
struct ColourKey {
    Key key;
    FileList list;
    std::uint32_t ListColours::*member;
};

// A colour without a row here would stay 0 in the defaults and be neither loaded nor saved.
const ColourKey kColourKeys[] = {
    { Key::Id3v1AlternateColour, FileList::Id3v1, &ListColours::alternate },
    { Key::Id3v1TextColour, FileList::Id3v1, &ListColours::text },
    { Key::Id3v1UntaggedColour, FileList::Id3v1, &ListColours::untagged },
    { Key::Id3v1UntaggedTextColour, FileList::Id3v1, &ListColours::untaggedText },
    { Key::Id3v2UntaggedTextColour, FileList::Id3v2, &ListColours::untaggedText },
    { Key::Id3v2UntaggedColour, FileList::Id3v2, &ListColours::untagged },
    { Key::Id3v2TextColour, FileList::Id3v2, &ListColours::text },
    { Key::Id3v2AlternateColour, FileList::Id3v2, &ListColours::alternate },
};

// The case-word keys with their members, in the order they are read.
struct StringKey {
    // These members sit directly in PreferenceSettings; the case words are one level deeper, which
    // a pointer to member cannot reach, so they have their own type and table.
    Key key;
    QString PreferenceSettings::*member;
};

struct CaseWordKey {
    Key key;
    QString CaseWords::*member;
};

const CaseWordKey kCaseWordKeys[] = {
    { Key::CaseSymbols, &CaseWords::caseSymbols },
    { Key::PrefixWords, &CaseWords::prefixWords },
    { Key::UpperWords, &CaseWords::upperWords },
    { Key::LowerWords, &CaseWords::lowerWords },
};

const StringKey kPlatformKeys[] = {
    { Key::CodePage, &PreferenceSettings::codePage },
    { Key::EnqueueCommand, &PreferenceSettings::enqueueCommand },
    { Key::LookupHost, &PreferenceSettings::lookupHost },
    { Key::UpdateDomain, &PreferenceSettings::updateDomain },
    { Key::HomePage, &PreferenceSettings::homePage },
};

} // namespace

ExportColumns ExportColumns::defaults(FileList list)
{
    ExportColumns e;
    // With 23 columns in the ID3v1 list this appends 0 to 21.
    for (int c = 0; c < listKeys(list).columnCount - 1; ++c)
        e.columns.append(c);
    e.prompt = defaultFlag(listKeys(list).exportPrompt);
    return e;
}

ListColours ListColours::defaults(FileList list)
{
    ListColours colours;
    for (const ColourKey& c : kColourKeys)
        if (c.list == list)
            colours.*c.member = defaultColour(c.key);
    return colours;
}

std::array<bool, TagFieldCount> PreferenceSettings::defaultCopyFields()
{
    // The {} fallback, all off, would count only if the table's own text were malformed; that text
    // has seven ones, so each field starts on.
    return parseBitString<TagFieldCount>(defaultText(Key::CopyFields), {});
}

void LoadExportColumns(const IniFile& ini, FileList list, ExportColumns& columns)
{
    const ListKeys& keys = listKeys(list);
    const QString text = readString(ini, keys.exportColumns);
    const int count = readInt(ini, keys.exportCount);
    // Read before the checks below, since each of them can return early.
    columns.prompt = readFlag(ini, keys.exportPrompt);
    if (text.isEmpty() || count <= 0)
        return;
    const QList<int> numbers = parseCommaList(text, count);
    // The text "0,2,5," with a count of 4 yields at most three numbers, so the two entries
    // disagree and the list is refused whole.
    if (numbers.size() != count)
        return;
    for (int column : numbers)
        if (column < 0 || column >= keys.columnCount)
            return;
    // Assigned only after each number has passed, so a refused list leaves no half-filled result.
    columns.columns = numbers;
}

// The count is taken from the list itself, so the two entries agree on the next load. An empty
// list is stored with count 0, which LoadExportColumns passes over.
void SaveExportColumns(IniFile& ini, FileList list, const ExportColumns& columns)
{
    const ListKeys& keys = listKeys(list);
    writeString(ini, keys.exportColumns, formatCommaList(columns.columns));
    writeInt(ini, keys.exportCount, int(columns.columns.size()));
    writeFlag(ini, keys.exportPrompt, columns.prompt);
}

void LoadCopyTagOptions(const IniFile& ini, PreferenceSettings& prefs)
{
    prefs.promptCopy = readFlag(ini, Key::PromptCopy);
    prefs.copyFields = parseBitString(readString(ini, Key::CopyFields), PreferenceSettings::defaultCopyFields());
}

void SaveCopyTagOptions(IniFile& ini, const PreferenceSettings& prefs)
{
    writeFlag(ini, Key::PromptCopy, prefs.promptCopy);
    writeString(ini, Key::CopyFields, formatBitString(prefs.copyFields));
}

PreferenceSettings LoadPreferences(const IniFile& ini)
{
    PreferenceSettings prefs;
    LoadExportColumns(ini, FileList::Id3v1, prefs.id3v1Export);
    LoadExportColumns(ini, FileList::Id3v2, prefs.id3v2Export);
    prefs.preserveTime = readFlag(ini, Key::PreserveTime);
    prefs.autoLoad = readFlag(ini, Key::AutoLoad);
    for (const CaseWordKey& s : kCaseWordKeys)
        prefs.caseWords.*s.member = readString(ini, s.key);
    for (const ColourKey& c : kColourKeys)
        prefs.coloursOf(c.list).*c.member = readColour(ini, c.key);
    LoadCopyTagOptions(ini, prefs);
    for (const StringKey& s : kPlatformKeys)
        prefs.*s.member = readString(ini, s.key);
    prefs.id3v2Version = readInt(ini, Key::Id3v2Version);
    prefs.previewRename = readFlag(ini, Key::PreviewRename);
    prefs.undoLimitMB = readInt(ini, Key::UndoLimitMB);
    prefs.exportFormat = readInt(ini, Key::ExportFormat);
    return prefs;
}

// Must write each member that LoadPreferences reads: effectiveValue takes its answer from a file
// filled by the save functions alone, so a key left out here would be missing there.
void SavePreferences(IniFile& ini, const PreferenceSettings& prefs)
{
    SaveExportColumns(ini, FileList::Id3v1, prefs.id3v1Export);
    SaveExportColumns(ini, FileList::Id3v2, prefs.id3v2Export);
    writeFlag(ini, Key::PreserveTime, prefs.preserveTime);
    writeFlag(ini, Key::AutoLoad, prefs.autoLoad);
    for (const CaseWordKey& s : kCaseWordKeys)
        writeString(ini, s.key, prefs.caseWords.*s.member);
    for (const ColourKey& c : kColourKeys)
        writeColour(ini, c.key, prefs.coloursOf(c.list).*c.member);
    SaveCopyTagOptions(ini, prefs);
    for (const StringKey& s : kPlatformKeys)
        writeString(ini, s.key, prefs.*s.member);
    writeInt(ini, Key::Id3v2Version, prefs.id3v2Version);
    writeFlag(ini, Key::PreviewRename, prefs.previewRename);
    writeInt(ini, Key::UndoLimitMB, prefs.undoLimitMB);
    writeInt(ini, Key::ExportFormat, prefs.exportFormat);
}

} // namespace zr::settings
