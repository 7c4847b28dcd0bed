/*
 * Keeps one sink pointer per thread and calls it on that thread; the caller keeps the sink alive.
 */
#include "platform/ChangeNotes.h"

namespace zr::changenotes {

namespace {
thread_local FolderSink* t_sink = nullptr;
}

FolderSink* setFolderSink(FolderSink* sink)
{
    FolderSink* previous = t_sink;
    t_sink = sink;
    return previous;
}

void folderCreated(const QString& folder)
{
    if (t_sink && *t_sink)
        (*t_sink)(folder);
}

} // namespace zr::changenotes
