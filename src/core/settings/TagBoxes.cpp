/*
 * Ties the check boxes of both tag editors to rows of the settings table by arithmetic on the key,
 * so defaults, loading and saving share one mapping.
 */
#include "settings/TagBoxes.h"

#include "settings/IniFile.h"

namespace zr::settings {

Key TagBoxSettings::key(FileList editor, TagField field)
{
    const Key first = editor == FileList::Id3v1 ? Key::Title1 : Key::Title2;
    // Relies on each editor's seven keys standing in TagField order without gaps: FieldYear is 3,
    // so Title2 plus 3 gives Year2. Reordering either enum alone would mix up the boxes.
    return Key(int(first) + int(field));
}

TagBoxSettings::Ticks TagBoxSettings::defaults(FileList editor)
{
    Ticks ticks {};
    for (int f = 0; f < TagFieldCount; ++f)
        ticks[f] = defaultFlag(key(editor, TagField(f)));
    return ticks;
}

TagBoxSettings LoadTagBoxes(const IniFile& ini)
{
    TagBoxSettings boxes;
    for (int f = 0; f < TagFieldCount; ++f) {
        boxes.id3v1[f] = readFlag(ini, TagBoxSettings::key(FileList::Id3v1, TagField(f)));
        boxes.id3v2[f] = readFlag(ini, TagBoxSettings::key(FileList::Id3v2, TagField(f)));
    }
    return boxes;
}

void SaveTagBoxes(IniFile& ini, const TagBoxSettings& boxes)
{
    for (int f = 0; f < TagFieldCount; ++f)
        writeFlag(ini, TagBoxSettings::key(FileList::Id3v1, TagField(f)), boxes.id3v1[f]);
    for (int f = 0; f < TagFieldCount; ++f)
        writeFlag(ini, TagBoxSettings::key(FileList::Id3v2, TagField(f)), boxes.id3v2[f]);
}

} // namespace zr::settings
