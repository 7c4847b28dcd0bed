#pragma once

#include "settings/SettingsTable.h"

#include <array>

namespace zr {
class IniFile;
}

namespace zr::settings {

// The ticks of the field check boxes of the two tag editors, by TagField.
struct TagBoxSettings {
    using Ticks = std::array<bool, TagFieldCount>;
    Ticks id3v1 = defaults(FileList::Id3v1);
    Ticks id3v2 = defaults(FileList::Id3v2);

    // The key of a field's box in the editor of a list.
    static Key key(FileList editor, TagField field);
    static Ticks defaults(FileList editor);
    bool operator==(const TagBoxSettings&) const = default;
};

TagBoxSettings LoadTagBoxes(const IniFile& ini);
void SaveTagBoxes(IniFile& ini, const TagBoxSettings& boxes);

} // namespace zr::settings
