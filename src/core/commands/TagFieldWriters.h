#pragma once

#include "formats/TagFieldWriter.h"

namespace zr {

class Id3v1Block;
class Id3v2Tag;

// The format engines' writer over an ID3v1 block in memory: texts cut to
// the block's fields, the track as a number, the genre by its name in the
// genre list.
class V1FieldWriter : public TagFieldWriter {
public:
    explicit V1FieldWriter(Id3v1Block& block)
        : m_block(block)
    {
    }
    void set(TagField field, const QString& text) override;

private:
    Id3v1Block& m_block;
};

// The same over an ID3v2 tag in memory: each field by the field write rule
// (a comment in the short form: no description, language "XXX").
class V2FieldWriter : public TagFieldWriter {
public:
    explicit V2FieldWriter(Id3v2Tag& tag)
        : m_tag(tag)
    {
    }
    void set(TagField field, const QString& text) override;

private:
    Id3v2Tag& m_tag;
};

} // namespace zr
