/*
 * Hands each field text unchanged to the ID3 tag object the writer refers to.
 */
#include "commands/TagFieldWriters.h"

#include "tags/Id3v1.h"
#include "tags/Id3v2Tag.h"

namespace zr {

void V1FieldWriter::set(TagField field, const QString& text)
{
    m_block.set(field, text);
}

void V2FieldWriter::set(TagField field, const QString& text)
{
    m_tag.set(field, text);
}

} // namespace zr
