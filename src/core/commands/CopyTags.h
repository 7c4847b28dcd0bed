#pragma once

#include "batch/BatchFrame.h"
#include "commands/TagEdits.h"
#include "workspace/Columns.h"

namespace zr {

// Copy directions.
inline constexpr int kCopyV1ToV2 = 1;
inline constexpr int kCopyV2ToV1 = 2;

// Copy Tags over the selected rows of `list` ("Copied Tags"): the
// chosen fields of one version, as the rows show them, overwrite the other
// version's (direction 1: ID3v1.1 into ID3v2.x, 2: ID3v2.x into ID3v1.1). A
// file without a row in the other list has empty texts on that side. A file
// without the source tag is skipped: its status says there is no tag to copy
// (a FileException), and nothing of it changes. The
// copy-options prompt is the caller's business (asked before calling).
BatchResult CopyTags(Workspace& workspace, ListKind list, int direction, const FieldSet& fields, bool preserveTimes);

// Synchronize Tags ("Synchronized Tags"): each version's empty fields are
// filled from the other's, from the rows as shown; where both hold a value,
// both stay.
BatchResult SynchronizeTags(Workspace& workspace, ListKind list, bool preserveTimes);

} // namespace zr
