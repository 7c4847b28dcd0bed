#pragma once

#include "batch/BatchFrame.h"
#include "commands/OperationTexts.h"

#include <functional>

namespace zr {

class TagFile;

// How a tag command's work on a file relates to the rest (BatchCommand::fileLocal).
enum class FileWork {
    Shared,    // it reads rows or anything else the batch changes
    FileLocal, // it touches its own file and nothing else
};

// Runs a tag command in the batch frame over the selected rows of `walked`.
BatchResult runTagBatch(Workspace& workspace, ListKind walked, TagOperation operation, bool preserveTimes,
    const std::function<void(BatchFile&)>& perFile, FileWork work = FileWork::Shared);

// Opens a file for writing, applies the change in memory and commits once:
// the file is wholly old or wholly new when this raises. When another program
// changed the file meanwhile, the change is made once more on the file as it
// is then; a second clash raises ChangedWhileWritten.
// `expected` (optional): what the undo journal read of the file (see
// TagFile); a file changed since is refused. `writtenVersion`: the ID3v2
// version a changed tag is written in (TagFile).
void changeTagFile(const QString& path, const std::function<void(TagFile&)>& change,
    std::optional<FileExpectation>* expected = nullptr, int writtenVersion = 0);
// The same for the file of a batch step.
void changeTagFile(BatchFile& file, const std::function<void(TagFile&)>& change);

// Runs a single-file write and, when asked, puts the file's times back
// afterwards (a failure to put them back raises FileException).
void withPreservedTimes(const QString& path, bool preserveTimes, const std::function<void()>& write);

} // namespace zr
