/*
 * Keeps the table of tag fields and the rules built on it: which texts fit an ID3v1 tag, how
 * selected rows become one set of values, and which fields a write or a format touches. Texts and
 * flags are indexed by field number. valuesOfRows turns list cells into texts, and takeV1Values or
 * takeV2Values turns texts into editor values, the first with limits and the second without.
 */
#include "TagEditorFields.h"

#include "formats/Tokens.h"
#include "platform/TextCodec.h"
#include "tags/Genres.h"
#include "workspace/FileList.h"

namespace zr::gui {

namespace {

// A byte limit of 0 means none, as for Genre. Comment stops at 28 because ID3v1.1 uses the last
// two of its 30 bytes for the track. The first entry is also the fallback of editorField.
constexpr EditorFieldDef kFields[] = {
    { settings::FieldTitle, "Title", col::Title, 30, false, false },
    { settings::FieldArtist, "Artist", col::Artist, 30, false, false },
    { settings::FieldAlbum, "Album", col::Album, 30, false, false },
    { settings::FieldYear, "Year", col::Year, 4, true, true },
    { settings::FieldGenre, "Genre", col::Genre, 0, false, false },
    { settings::FieldComment, "Comment", col::Comment, 28, false, false },
    { settings::FieldTrack, "Track", col::Track, 3, true, false },
};

// Empty text passes, so a year may be left out. Digits of other scripts fail.
bool allDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<TagField> tokenField(const QString& token)
{
    const TokenInfo* info = findToken(token);
    if (!info || !info->field)
        return std::nullopt;
    // The field is carried over by its number, so both sides must number the fields alike.
    return TagField(int(*info->field));
}

// Only sets flags and clears none, so calls for several directory levels add up.
void addFields(const CParsedFormat& format, FieldFlags& flags)
{
    for (const QString& token : format.tokenList)
        if (const auto f = tokenField(token))
            flags[std::size_t(*f)] = true;
}

} // namespace

std::span<const EditorFieldDef> editorFields()
{
    return kFields;
}

const EditorFieldDef& editorField(TagField field)
{
    for (const EditorFieldDef& def : kFields)
        if (def.field == field)
            return def;
    return kFields[0];
}

int v1ByteLength(const QString& text)
{
    return int(LegacyCodec::encode(text).size());
}

bool fitsV1Field(TagField field, const QString& text)
{
    const EditorFieldDef& def = editorField(field);
    if (def.v1Digits && !allDigits(text))
        return false;
    if (field == settings::FieldTrack) {
        bool ok = false;
        const int n = text.toInt(&ok);
        // An empty track is track 0.
        return text.isEmpty() || (ok && n >= 0 && n <= kV1MaxTrack);
    }
    // Counts encoded bytes, not characters. The year "1999" fits its 4 bytes, "19995" does not,
    // and "199a" has already failed the digit test.
    return def.v1MaxBytes == 0 || v1ByteLength(text) <= def.v1MaxBytes;
}

// Returns the first field that does not fit. Values taken before it stay in place: a bad comment
// leaves album and artist stored, but not title or genre.
std::optional<TagField> takeV1Values(const FieldTexts& texts, V1EditorValues& values)
{
    // The order in which the values are taken; a bad value stops the rest.
    constexpr TagField kOrder[] = { settings::FieldAlbum, settings::FieldArtist, settings::FieldComment,
        settings::FieldTitle, settings::FieldYear, settings::FieldTrack };
    for (const TagField f : kOrder) {
        const QString& text = texts[std::size_t(f)];
        if (!fitsV1Field(f, text))
            return f;
        values[coreField(f)] = text;
    }
    values[zr::TagField::Genre] = texts[settings::FieldGenre];
    return std::nullopt;
}

void takeV2Values(const FieldTexts& texts, V2EditorValues& values)
{
    for (const EditorFieldDef& def : kFields)
        values[coreField(def.field)] = texts[std::size_t(def.field)];
}

QString v1LimitMessage(TagField field)
{
    const EditorFieldDef& def = editorField(field);
    if (field == settings::FieldTrack)
        return QStringLiteral("Please enter an integer between 0 and %1.").arg(kV1MaxTrack);
    if (def.v1Digits)
        return QStringLiteral("Please enter no more than %1 digits.").arg(def.v1MaxBytes);
    return QStringLiteral("Please enter no more than %1 characters.").arg(def.v1MaxBytes);
}

RowValues valuesOfRows(const FileList& list, const RowSelection& rows)
{
    RowValues v;
    const int first = rows.next(-1);
    if (first < 0)
        return v;
    for (const EditorFieldDef& def : kFields)
        v.texts[std::size_t(def.field)] = list.cellText(first, def.listColumn);
    // A field stays compared until a row differs; once every field
    // differs the walk stops (a large selection of different songs ends
    // after a few rows).
    int same = int(std::size(kFields));
    // Comparing with the first row is enough to prove all rows equal. Two rows with one album but
    // two titles keep the album text, while the title is cleared and marked, and same drops from 7
    // to 6.
    for (int r = rows.next(first); r >= 0 && same > 0; r = rows.next(r)) {
        for (const EditorFieldDef& def : kFields) {
            const std::size_t i = std::size_t(def.field);
            if (v.differ[i] || list.cellText(r, def.listColumn) == v.texts[i])
                continue;
            v.differ[i] = true;
            v.texts[i].clear();
            --same;
        }
    }
    return v;
}

// For a single file a tick is enough; for several the field must also have been changed.
FieldFlags fieldsToWrite(const FieldFlags& ticked, const FieldFlags& changed, bool several)
{
    FieldFlags out {};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = ticked[i] && (!several || changed[i]);
    return out;
}

// The first call returns false whatever happened before it, and each call resets the genre mark,
// so one genre change is reported at most once.
bool ChangeCheck::check(bool anyFieldModified)
{
    const bool changed = !m_firstCheck && (m_genreChanged || anyFieldModified);
    m_genreChanged = false;
    m_firstCheck = false;
    return changed;
}

FieldFlags fieldsFilledBy(const CParsedFormat& format)
{
    FieldFlags flags {};
    addFields(format, flags);
    return flags;
}

FieldFlags fieldsFilledBy(const CParsedDirFormat& format)
{
    FieldFlags flags {};
    for (const CParsedFormat& level : format.levelList)
        addFields(level, flags);
    return flags;
}

} // namespace zr::gui
