#pragma once

// The rules of the two tag editors that are not about widgets: the field
// table, the ID3v1.1 limits and validation, the change check and which
// fields a custom format fills.

#include "commands/TagEdits.h"
#include "formats/DirFormatParse.h"
#include "formats/ParsedFormat.h"
#include "settings/SettingsTable.h"
#include "workspace/Columns.h"

#include <QString>
#include <array>
#include <optional>
#include <span>

namespace zr {
class FileList;
class RowSelection;
} // namespace zr

namespace zr::gui {

using settings::TagField;

// The editors' fields are the core's fields, in the same order.
static_assert(settings::FieldTitle == int(zr::TagField::Title) && settings::FieldArtist == int(zr::TagField::Artist)
    && settings::FieldAlbum == int(zr::TagField::Album) && settings::FieldYear == int(zr::TagField::Year)
    && settings::FieldComment == int(zr::TagField::Comment) && settings::FieldGenre == int(zr::TagField::Genre)
    && settings::FieldTrack == int(zr::TagField::Track) && settings::TagFieldCount == zr::kListedFieldCount);
inline zr::TagField coreField(TagField f)
{
    return zr::TagField(int(f));
}

// One field of the editors, in the order the page shows them.
struct EditorFieldDef {
    TagField field;
    const char* label;
    int listColumn; // the list column the field shows
    int v1MaxBytes; // ID3v1.1: most bytes in the ID3v1 code page (0: no text limit)
    bool v1Digits;  // ID3v1.1: digits only
    bool v2Digits;  // ID3v2.x: digits only
};

std::span<const EditorFieldDef> editorFields();
const EditorFieldDef& editorField(TagField field);

// Every field of the editors, by TagField.
using FieldFlags = std::array<bool, settings::TagFieldCount>;

// The ID3v1.1 field widths: 30 bytes for title, artist and album, 4 for the
// year, 28 for the comment; the track is a number from 0 to 255.
inline constexpr int kV1MaxTrack = 255;

// How many bytes the text takes in the ID3v1 code page.
int v1ByteLength(const QString& text);
// Whether a typed text fits the ID3v1.1 field (length and digits).
bool fitsV1Field(TagField field, const QString& text);

// The texts of the seven fields as the editor holds them (genre: the text
// of the genre box).
using FieldTexts = std::array<QString, settings::TagFieldCount>;

// Takes the ID3v1.1 values from the texts in the order album, artist,
// comment, title, year, track. Returns the first field that breaks its limit
// (the values before it are taken), or nothing when all are taken. The
// genre is taken as named (a name not in the genre list writes nothing).
std::optional<TagField> takeV1Values(const FieldTexts& texts, V1EditorValues& values);
// The ID3v2.x values: taken as they stand.
void takeV2Values(const FieldTexts& texts, V2EditorValues& values);
// The message shown when a value breaks its limit.
QString v1LimitMessage(TagField field);

// What a field shows when the files shown hold different values: it stays
// empty, and takes part in a write only once the user types into it.
inline constexpr const char* kDifferentValues = "<different values>";

// The fields of several rows as one editor shows them: the value where
// every row holds the same text, else empty and marked as differing.
struct RowValues {
    FieldTexts texts;
    FieldFlags differ {};
};
RowValues valuesOfRows(const FileList& list, const RowSelection& rows);

// The fields a write takes: the ticked ones. With several files shown,
// only the ticked fields the user changed (typed into, chose, emptied): a
// field left alone never replaces the files' own values, even where they
// are all the same (their frames stay as they are).
FieldFlags fieldsToWrite(const FieldFlags& ticked, const FieldFlags& changed, bool several);

// Whether the editor changed since its fields were last filled, for the
// write when the selection leaves the row. The marks of the text fields
// live on the widgets; this holds the rest.
class ChangeCheck {
public:
    // A genre was chosen from the list.
    void markGenre() { m_genreChanged = true; }
    // The fields were filled from a row.
    void rowShown() { m_genreChanged = false; }
    // After Write Tags (and at start): the next check reports no change.
    void setFirstCheck() { m_firstCheck = true; }
    bool firstCheck() const { return m_firstCheck; }
    // The check: false right after start or Write Tags, otherwise whether a
    // genre was chosen or a text field was modified. Clears the marks and
    // the first-check flag.
    bool check(bool anyFieldModified);

private:
    bool m_genreChanged = false;
    bool m_firstCheck = true;
};

// The fields a filename format (or every level of a directory format) sets
// from names; "<Ignore>" sets none.
FieldFlags fieldsFilledBy(const CParsedFormat& format);
FieldFlags fieldsFilledBy(const CParsedDirFormat& format);

} // namespace zr::gui
