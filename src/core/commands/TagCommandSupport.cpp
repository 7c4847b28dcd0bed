#include "commands/TagCommandSupport.h"

#include "platform/FileSystem.h"
#include "tags/TagFile.h"

#include <optional>

namespace zr {

BatchResult runTagBatch(Workspace& workspace, ListKind walked, TagOperation operation, bool preserveTimes,
    const std::function<void(BatchFile&)>& perFile, FileWork work)
{
    BatchFrame frame(workspace);
    frame.setPreserveTimes(preserveTimes);
    BatchCommand command { operationText(operation), perFile };
    command.fileLocal = work == FileWork::FileLocal;
    command.keepsOtherFrames = kKeepsOtherFrames[std::size_t(operation)];
    return frame.run(walked, command);
}

void changeTagFile(BatchFile& file, const std::function<void(TagFile&)>& change)
{
    changeTagFile(file.path, change, &file.expected, file.writtenVersion);
}

void changeTagFile(const QString& path, const std::function<void(TagFile&)>& change,
    std::optional<FileExpectation>* expected, int writtenVersion)
{
    // Another program that changed the file while we worked on it wins the
    // first time: the change is made again on the file as it is now. A
    // second clash is reported, the newer file left alone.
    for (int attempt = 0;; ++attempt) {
        try {
            TagFile file(path, TagFile::Access::Write, expected, writtenVersion);
            change(file);
            file.commit();
            return;
        } catch (const FileException& e) {
            if (e.cause() != FileCause::ChangedWhileWritten || attempt > 0)
                throw;
        }
    }
}

void withPreservedTimes(const QString& path, bool preserveTimes, const std::function<void()>& write)
{
    std::optional<FileStatus> before;
    if (preserveTimes)
        before = FileStatus::read(path);
    write();
    if (before)
        restoreFileTimes(path, *before);
}

} // namespace zr
