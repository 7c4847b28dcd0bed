#pragma once

#include "tags/Records.h"

#include <QString>
#include <array>
#include <cstddef>

namespace zr {

// The tag fields. The seven first are those of the lists' columns, the
// editors' check boxes and the copy options, in their order; the others
// are ID3v2 text frames. A field is a row of kTagFields: the readers,
// writers, the editors' values and the command line all walk that table.
enum class TagField {
    Title = 0,
    Artist,
    Album,
    Year,
    Comment,
    Genre,
    Track,
    AlbumArtist,
    Disc,
    Composer,
    Bpm,
    Grouping,
    Publisher,
    Copyright,
    OriginalArtist,
    EncodedBy,
};
inline constexpr int kTagFieldCount = 16;
// The fields the lists, the editors and the copy options show.
inline constexpr int kListedFieldCount = 7;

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
    const char* key;     // "album-artist": the command-line option and the JSON key
    const char* caption; // "Album Artist"
    FieldRule rule;
    const char* frameId; // the ID3v2 frame that holds the field
    int v1Offset;        // the field's bytes in the ID3v1 block (0: no ID3v1 slot)
    int v1Size;
    RowText structID3v11::*v1Text; // the row texts (nullptr: no ID3v1 field)
    RowText structID3v2x::*v2Text; // nullptr: held in structID3v2x::more
    int moreIndex = -1;            // its place there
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
    { TagField::AlbumArtist, "album-artist", "Album Artist", FieldRule::Text, "TPE2", 0, 0, nullptr, nullptr, 0 },
    { TagField::Disc, "disc", "Disc", FieldRule::Text, "TPOS", 0, 0, nullptr, nullptr, 1 },
    { TagField::Composer, "composer", "Composer", FieldRule::Text, "TCOM", 0, 0, nullptr, nullptr, 2 },
    { TagField::Bpm, "bpm", "BPM", FieldRule::Text, "TBPM", 0, 0, nullptr, nullptr, 3 },
    { TagField::Grouping, "grouping", "Grouping", FieldRule::Text, "TIT1", 0, 0, nullptr, nullptr, 4 },
    { TagField::Publisher, "publisher", "Publisher", FieldRule::Text, "TPUB", 0, 0, nullptr, nullptr, 5 },
    { TagField::Copyright, "copyright", "Copyright", FieldRule::Text, "TCOP", 0, 0, nullptr, nullptr, 6 },
    { TagField::OriginalArtist, "original-artist", "Original Artist", FieldRule::Text, "TOPE", 0, 0, nullptr, nullptr,
        7 },
    { TagField::EncodedBy, "encoded-by", "Encoded By", FieldRule::Text, "TENC", 0, 0, nullptr, nullptr, 8 },
} };

inline const TagFieldInfo& tagFieldInfo(TagField field)
{
    return kTagFields[std::size_t(field)];
}

// The field of a key ("album"); nullptr when no field has it.
const TagFieldInfo* findTagField(const QString& key);

// The text of a field in a row record (an ID3v1.1 record holds only the
// fields with an ID3v1 slot: the others read as empty).
inline const RowText& fieldText(const structID3v2x& r, TagField f)
{
    const TagFieldInfo& info = tagFieldInfo(f);
    return info.v2Text ? r.*info.v2Text : r.more.at(info.moreIndex);
}
inline void setFieldText(structID3v2x& r, TagField f, const RowText& text)
{
    const TagFieldInfo& info = tagFieldInfo(f);
    if (info.v2Text)
        r.*info.v2Text = text;
    else
        r.more.set(info.moreIndex, text);
}
const RowText& fieldText(const structID3v11& r, TagField f);

// Whether the field is one of the seven the lists and editors show.
inline bool isListedField(TagField f)
{
    return int(f) < kListedFieldCount;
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
