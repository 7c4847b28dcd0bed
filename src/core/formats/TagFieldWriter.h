#pragma once

#include "tags/TagFields.h"

#include <QString>

namespace zr {

enum class TagVersion { Id3v1, Id3v2 };

// Where the format engines hand the fields they decided to write. The tag
// layer implements it once per tag version over its in-memory tag editors;
// the engines decide what to write (and what to leave alone), the writer
// only sets the field. The caller saves the file once after all calls, so a
// failure leaves the file as it was.
class TagFieldWriter {
public:
    virtual ~TagFieldWriter() = default;

    // Sets one field. An empty text clears the field (the engines call this
    // with an empty text only for ID3v1.1). ID3v1.1: the track is a number
    // from "1" to "255", the genre a name of the genre list (GenreIndex
    // finds it). ID3v2.x: the track and genre texts as they stand ("07",
    // "3/12").
    virtual void set(TagField field, const QString& text) = 0;
};

} // namespace zr
