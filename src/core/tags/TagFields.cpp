/*
 * Checks at compile time that a field's enum value is its index in the field table, then looks up
 * and copies field texts by walking that table, without naming single fields.
 */
#include "tags/TagFields.h"

namespace zr {

static_assert(
    [] {
        for (std::size_t i = 0; i < kTagFields.size(); ++i)
            if (std::size_t(kTagFields[i].field) != i)
                return false;
        return true;
    }(),
    "kTagFields is in TagField order");

static_assert(
    [] {
        int more = 0;
        for (const TagFieldInfo& info : kTagFields) {
            if ((int(info.field) < kListedFieldCount) != (info.v1Text != nullptr))
                return false;
            // The counter moves only on rows without v2Text: album-artist must have 0, encoded-by
            // 8, which leaves 9 to match kCount.
            if (!info.v2Text && info.moreIndex != more++)
                return false;
        }
        return more == MoreTexts::kCount;
    }(),
    "the listed fields have an ID3v1 slot; the others are held in order in MoreTexts");

const RowText& fieldText(const structID3v11& r, TagField f)
{
    // Static, since the caller gets a reference that must outlive the call.
    static const RowText kNone;
    const TagFieldInfo& info = tagFieldInfo(f);
    return info.v1Text ? r.*info.v1Text : kNone;
}

const TagFieldInfo* findTagField(const QString& key)
{
    // The match is exact and case-sensitive: "Album" finds nothing.
    for (const TagFieldInfo& info : kTagFields)
        if (key == QLatin1String(info.key))
            return &info;
    return nullptr;
}

void copyFieldTexts(structID3v11& to, const structID3v11& from)
{
    for (const TagFieldInfo& info : kTagFields)
        if (info.v1Text)
            to.*info.v1Text = from.*info.v1Text;
    to.noTag = from.noTag;
}

void copyFieldTexts(structID3v2x& to, const structID3v2x& from)
{
    for (const TagFieldInfo& info : kTagFields)
        if (info.v2Text)
            to.*info.v2Text = from.*info.v2Text;
    // Holds the texts of the rows the loop skips.
    to.more = from.more;
    to.noTag = from.noTag;
}

} // namespace zr
