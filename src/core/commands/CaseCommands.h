#pragma once

#include "batch/BatchFrame.h"
#include "formats/CaseWords.h"

namespace zr {

// "Clean Filenames": each selected row of the tab's list (tab 0: ID3v1.1,
// else ID3v2.x) gets its file name corrected by the case engine, with the
// extension in lower case ("BAND_-_SONG.MP3" becomes "Band - Song.mp3").
// Never renames over another file; both lists show the new path; a failure
// leaves the file's name and records the error in its status.
BatchResult CleanFilenames(Workspace& workspace, int tab, const CaseWords& words);

// "Correct Case of Tags": on tab 0 the ID3v1.1 title, artist, album and
// comment of each selected row are written corrected (a file without a block
// gets one); on the other tabs all seven ID3v2.x fields that are not empty.
// The values are the row's, as shown; each file is read once and written
// once, and is wholly old or wholly new when it fails.
BatchResult CorrectCaseOfTags(Workspace& workspace, int tab, const CaseWords& words, bool preserveTimes);

} // namespace zr
