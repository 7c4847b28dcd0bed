#pragma once

#include "batch/BatchFrame.h"
#include "formats/CaseWords.h"
#include "workspace/Columns.h"

namespace zr {

// "Clean Filenames": each selected row of `list` gets its file name corrected by the case engine, with the
// extension in lower case ("BAND_-_SONG.MP3" becomes "Band - Song.mp3").
// Never renames over another file; both lists show the new path; a failure
// leaves the file's name and records the error in its status.
BatchResult CleanFilenames(Workspace& workspace, ListKind list, const CaseWords& words);

// "Correct Case of Tags": on the ID3v1.1 list the ID3v1.1 title, artist, album and
// comment of each selected row are written corrected (a file without a block
// gets one); on the ID3v2.x list all seven ID3v2.x fields that are not empty.
// The values are the row's, as shown; each file is read once and written
// once, and is wholly old or wholly new when it fails.
BatchResult CorrectCaseOfTags(Workspace& workspace, ListKind list, const CaseWords& words, bool preserveTimes);

} // namespace zr
