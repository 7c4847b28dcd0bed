#include "workspace/Workspace.h"

#include "frontend/Progress.h"
#include "workspace/FolderScan.h"
#include "workspace/ReadAhead.h"
#include "workspace/RowSorter.h"

#include <QElapsedTimer>
#include <chrono>
#include <future>
#include <unordered_set>

namespace zr {

namespace {

// From this many files on, the steps of a load that take long in one
// piece (making room for the records, sorting by name) run on another
// thread while the calling thread keeps the front end answering.
constexpr std::size_t kInBackgroundFrom = 20000;

// Runs `work` on another thread and pumps the front end until it is done
// (a cancel request changes nothing: the step is short and must finish).
// Nothing touches the lists or the records meanwhile: they are empty and
// the ready flag is taken.
template <typename Work> auto pumpingWhile(FrontEnd& frontEnd, Work&& work)
{
    auto running = std::async(std::launch::async, std::forward<Work>(work));
    while (running.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        frontEnd.pumpAndCheckCancel();
    return running.get();
}

// Sets a flag for a scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

Workspace::Workspace(FrontEnd& frontEnd)
    : m_frontEnd(frontEnd)
    , m_v1(ListKind::V1, m_files)
    , m_v2(ListKind::V2, m_files)
{
}

LoadResult Workspace::LoadFolder()
{
    if (!m_openedFolders.isEmpty())
        return openFolders(m_openedFolders);
    const QString folder = m_currentFolder;
    const bool recurse = m_recurse;
    return runLoad(false, [&](const auto& keepGoing) { return listMp3Files(folder, recurse, keepGoing); });
}

LoadResult Workspace::OpenFolder(const QString& folder)
{
    if (!m_ready.isSet())
        return {};
    QString chosen = folder;
    while (chosen.endsWith(QLatin1Char('/')))
        chosen.chop(1);
    if (!chosen.isEmpty()) {
        m_currentFolder = chosen;
        m_openedFolders.clear();
    }
    const QString current = m_currentFolder;
    const bool recurse = m_recurse;
    return runLoad(true, [&](const auto& keepGoing) { return listMp3Files(current, recurse, keepGoing); });
}

LoadResult Workspace::openFolders(const QStringList& folders)
{
    if (!m_ready.isSet() || folders.isEmpty())
        return {};
    if (folders.size() == 1) {
        m_openedFolders.clear();
        return OpenFolder(folders.first());
    }
    const QStringList chosen = folders;
    const bool recurse = m_recurse;
    m_openedFolders = chosen;
    m_currentFolder = chosen.first();
    return runLoad(true, [&](const auto& keepGoing) {
        FolderListing all;
        std::unordered_set<RowText, RowTextHash> seen;
        for (const QString& folder : chosen) {
            FolderListing one = listMp3Files(folder, recurse, keepGoing);
            if (!one.opened)
                all.unreadableFolders << folder;
            all.opened = all.opened || one.opened;
            all.unreadableFolders << one.unreadableFolders;
            for (RowText& file : one.files)
                if (seen.insert(file).second)
                    all.files.push_back(std::move(file));
            for (RowText& file : one.notRegular)
                if (seen.insert(file).second)
                    all.notRegular.push_back(std::move(file));
            if (one.cancelled) {
                all.cancelled = true;
                break;
            }
        }
        return all;
    });
}

LoadResult Workspace::loadFiles(const QStringList& paths)
{
    return runLoad(false, [&](const auto&) {
        // Files named one by one have no folder: a refresh has nothing to
        // read again.
        m_currentFolder.clear();
        m_openedFolders.clear();
        FolderListing listing;
        listing.opened = true;
        listing.files.assign(paths.begin(), paths.end());
        return listing;
    });
}

void Workspace::adoptFiles(std::vector<LoadedFile> files)
{
    const NotifyOff quiet1(m_v1);
    const NotifyOff quiet2(m_v2);
    m_v1.clearRows();
    m_v2.clearRows();
    m_files.adopt(std::move(files));
    showFilesSortedByName();
}

LoadResult Workspace::runLoad(bool announceCounting, const Counter& count)
{
    LoadResult result;
    const BusyScope busy(m_ready);
    if (!busy.acquired())
        return result;
    const NotifyOff quiet1(m_v1);
    const NotifyOff quiet2(m_v2);

    // Empty the lists first, so that nothing of the previous folder shows
    // (or stays in memory) while the new one loads.
    m_v1.clearRows();
    m_v2.clearRows();
    m_files.clear();
    if (announceCounting)
        m_frontEnd.setStatusLine(status::findingFiles());

    // Escape while the files are counted or read stops the load; it must
    // not close the window, so the loading flag covers both passes.
    const FlagScope loading(m_loading);
    QElapsedTimer counting;
    counting.start();
    qint64 nextPump = m_countingQuietMs;
    const FolderListing listing = count([&] {
        if (counting.elapsed() < nextPump)
            return true;
        nextPump = counting.elapsed() + 30;
        return !m_frontEnd.pumpAndCheckCancel();
    });
    // Pipes, sockets and devices come after the files: listed, never read.
    const int regular = int(listing.files.size());
    const int counted = regular + int(listing.notRegular.size());
    result.counted = counted;
    result.unreadableFolders = listing.unreadableFolders;

    Progress progress(m_frontEnd);
    progress.StartProgress(counted, QStringLiteral("Reading"));
    bool cancelled = listing.cancelled;
    // Room for 100,000 records takes a while to clear.
    const int slotCount = cancelled ? 0 : counted;
    auto allocate = [&] { return m_files.allocate(slotCount); };
    const std::span<LoadedFile> records
        = std::size_t(slotCount) < kInBackgroundFrom ? allocate() : pumpingWhile(m_frontEnd, allocate);

    int read = 0;
    if (listing.opened && counted > 0 && !cancelled) {
        const int workers = m_loaderThreads >= 0 ? m_loaderThreads : ReadAhead::defaultWorkers();
        ReadAhead reader(listing.files, records, workers, 256);
        RowTextPool pool;
        for (int i = 0; i < counted; ++i) {
            if (m_frontEnd.pumpAndCheckCancel()) {
                cancelled = true;
                break;
            }
            if (i < regular)
                reader.take(i);
            else
                notRegularFileRecords(listing.notRegular[std::size_t(i - regular)], records[std::size_t(i)]);
            shareTexts(records[std::size_t(i)], pool);
            read = i + 1;
            progress.StepProgress();
        }
        reader.stop();
    }
    m_files.trim(read);
    showFilesSortedByName();
    // A folder that cannot be listed leaves "Status:" from the start of the
    // progress.
    if (listing.opened)
        m_frontEnd.setStatusLine(status::files(read));

    result.loaded = read;
    result.outcome = !listing.opened ? LoadResult::Outcome::FolderMissing
        : cancelled                  ? LoadResult::Outcome::Cancelled
                                     : LoadResult::Outcome::Loaded;
    return result;
}

void Workspace::showFilesSortedByName()
{
    // A sort of 100,000 names takes longer than a window may stand still.
    std::vector<std::uint32_t> rows(std::size_t(m_files.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = std::uint32_t(i);
    auto sortByName = [&] { return sortedRowOrder(m_files, ListKind::V1, rows, col::FileName, true); };
    const std::vector<std::uint32_t> order
        = rows.size() < kInBackgroundFrom ? sortByName() : pumpingWhile(m_frontEnd, sortByName);
    m_v1.showAllFilesInOrder(order, col::FileName, true);
    // The file name is the same in both lists: the second list takes the
    // first one's order instead of sorting again.
    m_v2.setSortColumn(col::FileName, true);
    m_v2.copyRowOrder(m_v1);
}

int Workspace::removeDeletedRows(ListKind active, const QList<int>& rows)
{
    FileList& activeList = list(active);
    const NotifyOff quiet1(m_v1);
    const NotifyOff quiet2(m_v2);
    std::vector<bool> removed(std::size_t(m_files.size()), false);
    for (int row : rows)
        removed[std::size_t(activeList.fileIndex(row))] = true;
    m_v1.removeFiles(removed);
    m_v2.removeFiles(removed);
    m_frontEnd.setStatusLine(status::files(activeList.rowCount()));
    for (FileList* l : { &m_v1, &m_v2 }) {
        l->selection().clear();
        l->setCurrentItem(-1);
    }
    return activeList.rowCount();
}

} // namespace zr
