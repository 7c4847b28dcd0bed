#pragma once

#include "tags/TagFile.h"
#include "workspace/Workspace.h"

#include <QString>
#include <functional>

namespace zr {

namespace journal {
class BatchRecording;
}

// The file a command's per-file operation works on.
struct BatchFile {
    // Full path of the file. An operation that moves or renames the file
    // stores the new path here (and in the row with SetItemField), so that
    // the frame restores the times on the file where it now is.
    QString path;
    int row = -1;                 // its row in the walked list
    int otherRow = -1;            // its row in the other list (-1 when it has none)
    ListKind list = ListKind::V1; // the walked list
    // What the undo journal read of the file before the batch (none without
    // a journal): the tag sessions of the operation take it (TagFile), so
    // that a file another program changed since is not written.
    std::optional<FileExpectation> expected;
    // Folders the operation made for the file, outermost first: an undo
    // removes them again once they are empty.
    QStringList createdFolders;
    // The ID3v2 version its tag sessions write (Workspace::writtenVersion).
    int writtenVersion = 0;
};

// A command that changes files: the text for the status line ("Mass
// Tagged", ...) and the work on one file. The operation signals a failure
// by throwing: a FileException records its cause and OS error in the file's
// status; anything else records a generic error. It must not touch the
// progress, the selection or the rows; the frame refreshes both rows of the
// file after it.
struct BatchCommand {
    QString operationText;
    std::function<void(BatchFile& file)> perFile;
    // The command renames or moves files but never changes their bytes.
    bool namesOnly = false;
    // The command changes only text frames, comments and lyrics of the
    // ID3v2 tag (and the ID3v1 block): the undo journal keeps other large
    // frames (pictures) by their digest, and a write that would not keep
    // them byte for byte fails.
    bool keepsOtherFrames = false;
    // The work on a file touches that file alone: no other file, no row,
    // no front end, nothing shared that it changes. The frame may then work
    // on several files at once, each on one thread; rows, statuses, the
    // progress and the undo journal are still handled in row order on the
    // calling thread.
    bool fileLocal = false;
};

// How a batch command ended.
struct BatchResult {
    bool ran = false; // false: another command was running
    bool nothingSelected = false;
    int total = 0; // rows selected at the start
    int succeeded = 0;
    int failed = 0;
    bool declined = false; // the user chose not to run it without undo
};

// The frame every file-changing command runs in: the ready flag, the walk
// over the selected rows of one list in ascending order, the progress, the
// per-file status, the optional preservation of file times and the refresh
// of both rows of each file.
class BatchFrame {
public:
    explicit BatchFrame(Workspace& workspace)
        : m_workspace(workspace)
    {
    }

    // "Preserve the Last Modified Time stamp for all file operations": the
    // frame reads each file's times before the operation and puts them back
    // after it (a failure to put them back fails the file).
    void setPreserveTimes(bool on) { m_preserveTimes = on; }
    bool preserveTimes() const { return m_preserveTimes; }

    // Runs the command over the selected rows of `walked`. With nothing
    // selected it shows "No items were selected!\n" and does nothing else.
    // Afterwards the caller repaints the walked list and shows its current
    // item again (the records are refreshed already).
    BatchResult run(ListKind walked, const BatchCommand& command);

    // Copies a status into the status record of the file on `row` of `list`
    // (std::invalid_argument outside the list).
    void SetRowStatus(ListKind list, int row, const CErrorStatus& status);

private:
    struct Unit;
    void runOne(BatchFile& file, const BatchCommand& command);
    // The work on one file and the journal's record of it. Never throws: a
    // failure ends in the unit's status.
    void work(Unit& unit, const BatchCommand& command, journal::BatchRecording* recording) noexcept;

    Workspace& m_workspace;
    bool m_preserveTimes = false;
};

} // namespace zr
