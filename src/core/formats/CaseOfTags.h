#pragma once

#include "formats/CaseCorrection.h"
#include "formats/TagFieldWriter.h"
#include "tags/Records.h"

namespace zr {

// "Correct Case of Tags" for one file: decides the corrected fields and hands
// them to the writer of the tag version.
// ID3v1.1: title, artist, album and comment, in that order (year, track and
// genre are left alone).
// ID3v2.x: the seven listed fields, in the order of the field table, each
// only when the corrected value is not empty.
void CorrectCaseOfTags(const structID3v11& record, const CaseCorrector& corrector, TagFieldWriter& writer);
void CorrectCaseOfTags(const structID3v2x& record, const CaseCorrector& corrector, TagFieldWriter& writer);

} // namespace zr
