#pragma once

#include "CommandContext.h"

#include <QStringList>
#include <functional>

class QMimeData;

namespace zr {
struct LoadResult;
}

namespace zr::gui {

// The commands that fill the lists: Open Directory (the folder dialog),
// Refresh, a folder named at start, and files and folders dropped or handed
// over by a file manager. A load shows the wait cursor, leaves the lists
// sorted by file name, reports the folders it could not read, and closes
// the window afterwards when Exit asked for that while it ran.
class FolderLoads {
public:
    // `loadedState`: shows the window's title and empty-list hints.
    FolderLoads(const CommandContext& context, std::function<void()> loadedState);

    void openFolder(const QString& folder);
    // Their folders as one list, the named files selected.
    void openPaths(const QStringList& paths);
    void refresh();
    void chooseAndLoad();
    // Exit during a load: stops it and closes the window after it. False
    // when no load runs.
    bool closeAfterLoad();
    // A folder was loaded (or tried).
    bool loaded() const { return m_loaded; }

    // The local files and folders a drag carries, when one of them is a
    // folder or names one; else empty.
    static QStringList droppedPaths(const QMimeData* data);

private:
    void run(const std::function<LoadResult()>& load);

    CommandContext m_c;
    std::function<void()> m_loadedState;
    bool m_loaded = false;
    bool m_closeAfterLoad = false;
};

} // namespace zr::gui
