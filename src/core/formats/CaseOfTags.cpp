#include "formats/CaseOfTags.h"

namespace zr {

void CorrectCaseOfTags(const structID3v11& record, const CaseCorrector& corrector, TagFieldWriter& writer)
{
    // The year is digits, the track a number and the genre a name of the
    // genre list: only the free texts change.
    for (const TagField f : { TagField::Title, TagField::Artist, TagField::Album, TagField::Comment })
        writer.set(f, corrector.correct(fieldText(record, f)));
}

void CorrectCaseOfTags(const structID3v2x& record, const CaseCorrector& corrector, TagFieldWriter& writer)
{
    // The seven fields of the lists; the others are names and numbers the
    // user did not ask to change.
    for (const TagFieldInfo& info : kTagFields) {
        if (!isListedField(info.field))
            continue;
        const QString corrected = corrector.correct(fieldText(record, info.field).toQString());
        if (!corrected.isEmpty())
            writer.set(info.field, corrected);
    }
}

} // namespace zr
