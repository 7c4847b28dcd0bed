#include "commands/TagCommandSupport.h"

#include "platform/FileSystem.h"
#include "tags/TagFile.h"

#include <optional>
#include <stdexcept>

namespace zr {

ListKind walkedListForTab(int tab)
{
    if (tab < 0 || tab > 3)
        throw std::invalid_argument("tab outside 0 to 3");
    return listForTab(tab);
}

BatchResult runTagBatch(Workspace& workspace, ListKind walked, TagOperation operation, bool preserveTimes,
    const std::function<void(BatchFile&)>& perFile)
{
    BatchFrame frame(workspace);
    frame.setPreserveTimes(preserveTimes);
    return frame.run(walked, { operationText(operation), perFile });
}

void changeTagFile(const QString& path, const std::function<void(TagFile&)>& change)
{
    TagFile file(path, TagFile::Access::Write);
    change(file);
    file.commit();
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
