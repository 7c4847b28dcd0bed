#pragma once

#include "formats/CaseWords.h"
#include "settings/SettingsTable.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

namespace zr {
class IniFile;
}

namespace zr::settings {

// The columns Export Data writes for one list, and whether it asks first.
struct ExportColumns {
    QList<int> columns;
    bool prompt = true;

    // Every column of the list but the last ("Status"), in column order.
    static ExportColumns defaults(FileList list);
    bool operator==(const ExportColumns&) const = default;
};

// The colours of one list, each 0x00BBGGRR.
struct ListColours {
    std::uint32_t alternate = 0;    // background of alternate files
    std::uint32_t text = 0;         // text
    std::uint32_t untagged = 0;     // background of untagged files
    std::uint32_t untaggedText = 0; // text of untagged files

    static ListColours defaults(FileList list);
    bool operator==(const ListColours&) const = default;
};

// Section "Preferences".
struct PreferenceSettings {
    ExportColumns id3v1Export = ExportColumns::defaults(FileList::Id3v1);
    ExportColumns id3v2Export = ExportColumns::defaults(FileList::Id3v2);
    bool preserveTime = defaultFlag(Key::PreserveTime);
    bool autoLoad = defaultFlag(Key::AutoLoad);
    // The case engine's word lists, as the user typed them.
    CaseWords caseWords = defaultCaseWords();
    ListColours id3v1Colours = ListColours::defaults(FileList::Id3v1);
    ListColours id3v2Colours = ListColours::defaults(FileList::Id3v2);
    bool promptCopy = defaultFlag(Key::PromptCopy);
    std::array<bool, TagFieldCount> copyFields = defaultCopyFields();
    QString codePage = defaultString(Key::CodePage);
    QString enqueueCommand = defaultString(Key::EnqueueCommand);
    QString lookupHost = defaultString(Key::LookupHost);
    QString updateDomain = defaultString(Key::UpdateDomain);
    QString homePage = defaultString(Key::HomePage);
    int id3v2Version = defaultInt(Key::Id3v2Version);
    bool previewRename = defaultFlag(Key::PreviewRename);
    int undoLimitMB = defaultInt(Key::UndoLimitMB);
    int exportFormat = defaultInt(Key::ExportFormat);

    ExportColumns& exportOf(FileList list) { return list == FileList::Id3v1 ? id3v1Export : id3v2Export; }
    const ExportColumns& exportOf(FileList list) const { return list == FileList::Id3v1 ? id3v1Export : id3v2Export; }
    ListColours& coloursOf(FileList list) { return list == FileList::Id3v1 ? id3v1Colours : id3v2Colours; }
    const ListColours& coloursOf(FileList list) const { return list == FileList::Id3v1 ? id3v1Colours : id3v2Colours; }

    static std::array<bool, TagFieldCount> defaultCopyFields();
    bool operator==(const PreferenceSettings&) const = default;
};

// Reads a list's export columns. The stored list is taken only when its
// count is above 0 and exactly that many numbers are stored, each a column
// of the list; otherwise the list's default stays. The prompt flag is
// always read.
void LoadExportColumns(const IniFile& ini, FileList list, ExportColumns& columns);
void SaveExportColumns(IniFile& ini, FileList list, const ExportColumns& columns);

// "bpromptcopy" and "arCopyTag" (seven characters, else all on).
void LoadCopyTagOptions(const IniFile& ini, PreferenceSettings& prefs);
void SaveCopyTagOptions(IniFile& ini, const PreferenceSettings& prefs);

PreferenceSettings LoadPreferences(const IniFile& ini);
void SavePreferences(IniFile& ini, const PreferenceSettings& prefs);

} // namespace zr::settings
