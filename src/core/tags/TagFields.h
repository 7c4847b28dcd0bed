#pragma once

#include "tags/Records.h"

#include <QString>
#include <array>
#include <cstddef>

namespace zr {

// The tag fields, in the order of the copy options and of the editors'
// check boxes. A field is a row of kTagFields: the readers, writers, the
// editors' values and the command line all walk that table.
enum class TagField { Title = 0, Artist, Album, Year, Comment, Genre, Track };
inline constexpr int kTagFieldCount = 7;

// How a field is written beyond "the text replaces the field".
enum class FieldRule {
    Text,    // ID3v1: the text in its slot; ID3v2: the text replaces every frame of the id
    Year,    // ID3v2: a year or a date, spread over TYER, TDAT and TIME
    Comment, // ID3v1: the comment slot (28 or 30 bytes); ID3v2: the comment shown
    Track,   // ID3v1: one byte, from the text's leading number; ID3v2: the text as it is
    Genre,   // ID3v1: one byte, the index of a name of the genre list; ID3v2: the text as it is
};

struct TagFieldInfo {
    TagField field;
    const char* key;     // "title": the command-line option and the JSON key
    const char* caption; // "Title"
    FieldRule rule;
    const char* frameId; // the ID3v2 frame that holds the field
    int v1Offset;        // the field's bytes in the ID3v1 block (0: no ID3v1 slot)
    int v1Size;
    RowText structID3v11::*v1Text; // the row texts (nullptr: no ID3v1 field)
    RowText structID3v2x::*v2Text;
};

inline constexpr std::array<TagFieldInfo, kTagFieldCount> kTagFields = { {
    { TagField::Title, "title", "Title", FieldRule::Text, "TIT2", 3, 30, &structID3v11::title, &structID3v2x::title },
    { TagField::Artist, "artist", "Artist", FieldRule::Text, "TPE1", 33, 30, &structID3v11::artist,
        &structID3v2x::artist },
    { TagField::Album, "album", "Album", FieldRule::Text, "TALB", 63, 30, &structID3v11::album, &structID3v2x::album },
    { TagField::Year, "year", "Year", FieldRule::Year, "TYER", 93, 4, &structID3v11::year, &structID3v2x::year },
    { TagField::Comment, "comment", "Comment", FieldRule::Comment, "COMM", 97, 28, &structID3v11::comment,
        &structID3v2x::comment },
    { TagField::Genre, "genre", "Genre", FieldRule::Genre, "TCON", 127, 1, &structID3v11::genre, &structID3v2x::genre },
    { TagField::Track, "track", "Track", FieldRule::Track, "TRCK", 126, 1, &structID3v11::track, &structID3v2x::track },
} };

inline const TagFieldInfo& tagFieldInfo(TagField field)
{
    return kTagFields[std::size_t(field)];
}

// The field of a key ("album"); nullptr when no field has it.
const TagFieldInfo* findTagField(const QString& key);

// The text of a field in a row record.
inline const RowText& fieldText(const structID3v2x& r, TagField f)
{
    return r.*tagFieldInfo(f).v2Text;
}
inline RowText& fieldText(structID3v2x& r, TagField f)
{
    return r.*tagFieldInfo(f).v2Text;
}
inline const RowText& fieldText(const structID3v11& r, TagField f)
{
    return r.*tagFieldInfo(f).v1Text;
}
inline RowText& fieldText(structID3v11& r, TagField f)
{
    return r.*tagFieldInfo(f).v1Text;
}

// Whether the field has a place in an ID3v1.1 block.
inline bool hasV1Slot(TagField f)
{
    return tagFieldInfo(f).v1Text != nullptr;
}

// Copies the field texts (and the tag flag) of a record read afresh into a
// row record, which keeps its links to the shared path, MPEG and status.
void copyFieldTexts(structID3v11& to, const structID3v11& from);
void copyFieldTexts(structID3v2x& to, const structID3v2x& from);

// One text per field, by TagField.
struct TagFieldTexts {
    std::array<QString, kTagFieldCount> texts;

    QString& operator[](TagField f) { return texts[std::size_t(f)]; }
    const QString& operator[](TagField f) const { return texts[std::size_t(f)]; }
};

} // namespace zr
