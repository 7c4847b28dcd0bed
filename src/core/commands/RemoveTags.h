#pragma once

#include "batch/BatchFrame.h"
#include "commands/TagPart.h"

namespace zr {

// Remove Tags of a part over the selected rows of its list:
// - Id3v1: the ID3v1 block ("Removed All Tags"); an ID3v2 tag stays;
// - Id3v2: every byte before the first audio frame, as the MPEG analysis
//   finds it in the file at that moment ("Removed All Tags"): the ID3v2 tag,
//   its padding and any junk. The file is rewritten beside the original and
//   renamed over it only when complete. A file whose first frame is at 0, or
//   that holds no audio, is left alone. An ID3v1 block stays;
// - Lyrics: every unsynchronised lyrics frame ("Removed All Lyrics"); lyrics
//   in a Lyrics3 tag stay;
// - Picture: every attached picture ("Removed All Pictures").
BatchResult RemoveTags(Workspace& workspace, TagPart part, bool preserveTimes);

// Remove All Non-ID3 Tags: cuts the Lyrics3, APE and MusicMatch tags appended
// after the audio; the ID3v1 block stays at the end, the ID3v2 tag at the start.
BatchResult RemoveNonId3Tags(Workspace& workspace, ListKind list, bool preserveTimes);

// Clean ID3v1.1 Tags: zero-pads every text field of the ID3v1 block after
// its trimmed text, so leftovers after a zero byte go.
BatchResult CleanId3v1Tags(Workspace& workspace, ListKind list, bool preserveTimes);

// "Remove Picture" of the picture page: from each selected file of the
// ID3v2.x list, the first picture of that type ("Removed Picture").
BatchResult RemovePictureOfType(Workspace& workspace, int type, bool preserveTimes);

} // namespace zr
