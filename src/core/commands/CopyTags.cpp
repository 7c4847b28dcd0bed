#include "commands/CopyTags.h"

#include "commands/TagCommandSupport.h"
#include "tags/TagFile.h"

#include <stdexcept>

namespace zr {

namespace {

// The two row records of a file as the lists show them. The walked row is
// always there; the other list's row may be missing (-1), and then that
// side's texts are empty.
struct ShownRows {
    structID3v11 v1;
    structID3v2x v2;
};

ShownRows shownRows(Workspace& workspace, const BatchFile& f)
{
    ShownRows rows; // empty texts
    const FileList& walked = workspace.list(f.list);
    const FileList& other = workspace.list(otherList(f.list));
    const LoadedFile* inWalked = &walked.fileAt(f.row);
    const LoadedFile* inOther = f.otherRow >= 0 ? &other.fileAt(f.otherRow) : nullptr;
    const LoadedFile* v1 = f.list == ListKind::V1 ? inWalked : inOther;
    const LoadedFile* v2 = f.list == ListKind::V2 ? inWalked : inOther;
    if (v1)
        rows.v1 = v1->v1;
    if (v2)
        rows.v2 = v2->v2;
    return rows;
}

} // namespace

BatchResult CopyTags(Workspace& workspace, ListKind list, int direction, const FieldSet& fields, bool preserveTimes)
{
    if (direction != kCopyV1ToV2 && direction != kCopyV2ToV1)
        throw std::invalid_argument("copy direction must be 1 or 2");
    return runTagBatch(workspace, list, TagOperation::CopiedTags, preserveTimes, [&](BatchFile& f) {
        const ShownRows rows = shownRows(workspace, f);
        changeTagFile(f, [&](TagFile& file) {
            // Copying from a tag the file does not have would copy the empty
            // texts of a missing tag over the other tag's values.
            if (direction == kCopyV1ToV2) {
                if (rows.v1.noTag != 0 || !file.hasV1())
                    throw FileException(FileCause::NoV1TagToCopy, 0, f.path);
                copyV1ToV2(file, rows.v1, fields);
            } else {
                if (rows.v2.noTag != 0 || !file.v2().hadTag())
                    throw FileException(FileCause::NoV2TagToCopy, 0, f.path);
                copyV2ToV1(file, rows.v2, fields);
            }
        });
    });
}

BatchResult SynchronizeTags(Workspace& workspace, ListKind list, bool preserveTimes)
{
    return runTagBatch(workspace, list, TagOperation::SynchronizedTags, preserveTimes, [&](BatchFile& f) {
        const ShownRows rows = shownRows(workspace, f);
        changeTagFile(f, [&](TagFile& file) { synchronizeTags(file, rows.v1, rows.v2); });
    });
}

} // namespace zr
