#pragma once

#include "workspace/Columns.h"

namespace zr {

// What a tag command works on: the ID3v1.1 fields, the ID3v2.x fields, the
// lyrics or the pictures (the window's four tabs, in their order). The
// ID3v1.1 part walks the ID3v1.1 list, the others the ID3v2.x list.
enum class TagPart { Id3v1 = 0, Id3v2 = 1, Lyrics = 2, Picture = 3 };

inline ListKind listOf(TagPart part)
{
    return part == TagPart::Id3v1 ? ListKind::V1 : ListKind::V2;
}

// The part of a list's field editor.
inline TagPart fieldsOf(ListKind list)
{
    return list == ListKind::V1 ? TagPart::Id3v1 : TagPart::Id3v2;
}

// True for the parts edited as the seven fields (ID3v1.1, ID3v2.x).
inline bool isFieldPart(TagPart part)
{
    return part == TagPart::Id3v1 || part == TagPart::Id3v2;
}

} // namespace zr
