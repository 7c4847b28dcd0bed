#pragma once

#include "frontend/FrontEnd.h"
#include "workspace/FileList.h"
#include "workspace/FileTable.h"
#include "workspace/ReadyFlag.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zr {

struct FolderListing;
namespace journal {
class UndoJournal;
}

// How a load ended.
struct LoadResult {
    enum class Outcome {
        Loaded,        // every counted file was read
        Cancelled,     // stopped by the user; the files read so far are listed
        FolderMissing, // the folder could not be listed; the lists are empty
        Busy,          // another command was running; nothing changed
    };
    Outcome outcome = Outcome::Busy;
    int counted = 0;               // files found by the counting pass
    int loaded = 0;                // files read: the rows of each list
    QStringList unreadableFolders; // subfolders that could not be listed
};

// The loaded folder: the records of its MP3 files and the two lists that
// show them (ID3v1.1 and ID3v2.x), the ready flag that keeps commands from
// overlapping, and the folder load itself. The GUI and the command line both
// drive it; it reaches the user only through the front end.
class Workspace {
public:
    explicit Workspace(FrontEnd& frontEnd);
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    FrontEnd& frontEnd() const { return m_frontEnd; }
    ReadyFlag& readyFlag() { return m_ready; }

    // The folder that LoadFolder reads, and whether its subfolders are read.
    const QString& currentFolder() const { return m_currentFolder; }
    void setCurrentFolder(const QString& folder) { m_currentFolder = folder; }
    bool recurse() const { return m_recurse; }
    void setRecurse(bool recurse) { m_recurse = recurse; }

    // True while files are being read (the cancel handling of the GUI looks
    // at it: while set, Escape stops the load instead of closing the window).
    bool isLoading() const { return m_loading; }

    // Reader threads for loads: -1 (default) picks by the machine, 0 reads
    // on the calling thread.
    void setLoaderThreads(int threads) { m_loaderThreads = threads; }

    // Whether a command re-reads the rows of the files it changed (on by
    // default: the lists show them). A front end that shows no rows after a
    // command (the command line) turns it off and saves a read per file.
    bool refreshesRows() const { return m_refreshRows; }
    void setRefreshesRows(bool on) { m_refreshRows = on; }

    // Called by a batch command as each file is done (its row's status
    // final), in row order: a front end that reports file by file (the
    // command line's --json) prints it at once.
    using RowConcluded = std::function<void(ListKind list, int row)>;
    void setRowConcluded(RowConcluded callback) { m_rowConcluded = std::move(callback); }
    const RowConcluded& rowConcluded() const { return m_rowConcluded; }

    // The counting pass pumps the front end (and stops on a cancel request)
    // only once it has run this long (50 ms by default), then every few
    // dozen milliseconds:
    // small folders are counted without a pump, huge trees keep the window
    // alive. 0 pumps from the start.
    void setCountingQuietMs(int ms) { m_countingQuietMs = ms; }

    // The ID3v2 version the commands write tags in ("ID3v2Version": 0
    // keeps a tag's version, 3 or 4 writes that one; any other value
    // counts as 0).
    int writtenVersion() const { return m_writtenVersion; }
    void setWrittenVersion(int version) { m_writtenVersion = (version == 3 || version == 4) ? version : 0; }

    // The undo journal the batch commands record into (none by default).
    journal::UndoJournal* undoJournal() const { return m_undoJournal; }
    void setUndoJournal(journal::UndoJournal* journal) { m_undoJournal = journal; }

    FileTable& files() { return m_files; }
    const FileTable& files() const { return m_files; }
    FileList& list(ListKind kind) { return kind == ListKind::V1 ? m_v1 : m_v2; }
    const FileList& list(ListKind kind) const { return kind == ListKind::V1 ? m_v1 : m_v2; }

    // Refresh: loads the current folder. Does nothing while the ready flag
    // is clear. Between files the front end is pumped; a cancel request
    // stops the load and keeps the files read so far. Both lists end sorted
    // by file name, with nothing selected and no current item.
    LoadResult LoadFolder();
    // The folder the user chose: trailing separators removed, it becomes
    // the current folder (unless empty) and is loaded, with "Status:
    // Finding Files..." while it is counted.
    LoadResult OpenFolder(const QString& folder);
    // Several folders at once (what a file manager hands over), as one
    // list: the MP3 files of each (with the recurse setting, of the folders
    // below too), each file once. The first folder becomes the current
    // folder; a refresh reads all of them again until another folder is
    // opened. A folder that cannot be listed is reported among the
    // unreadable folders; the others load.
    LoadResult openFolders(const QStringList& folders);
    // The folders a refresh reads when several were opened together, else
    // empty.
    const QStringList& openedFolders() const { return m_openedFolders; }
    // Loads the given files, in the given order, as one list (command line).
    // The current folder becomes empty: there is no folder to reload.
    LoadResult loadFiles(const QStringList& paths);
    // Installs finished records as a load would (tests, benchmarks).
    void adoptFiles(std::vector<LoadedFile> files);

    // After the files of `rows` of the active list were deleted: removes
    // their rows from both lists (the records stay until the next load),
    // shows "Status: %d Files", clears both selections and current items.
    // Returns the new number of rows.
    int removeDeletedRows(ListKind active, const QList<int>& rows);

private:
    using Counter = std::function<FolderListing(const std::function<bool()>& keepGoing)>;
    LoadResult runLoad(bool announceCounting, const Counter& count);
    void showFilesSortedByName();

    FrontEnd& m_frontEnd;
    ReadyFlag m_ready;
    QString m_currentFolder;
    QStringList m_openedFolders;
    bool m_recurse = false;
    bool m_loading = false;
    int m_loaderThreads = -1;
    bool m_refreshRows = true;
    RowConcluded m_rowConcluded;
    int m_countingQuietMs = 50;
    int m_writtenVersion = 0;
    journal::UndoJournal* m_undoJournal = nullptr;
    FileTable m_files;
    FileList m_v1;
    FileList m_v2;
};

} // namespace zr
