#include "journal/Undo.h"

#include "batch/Progress.h"
#include "formats/FileMove.h"
#include "journal/BatchRecording.h"
#include "platform/FaultInjection.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "platform/InOrder.h"
#include "tags/SessionHandoff.h"

#include <QDir>
#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr::journal {

namespace {

// Fewer files than this are not worth a second thread.
constexpr qsizetype kSpreadFrom = 32;

struct Planned {
    int index = -1;
    QString location; // where the file is now
    FileState now;    // what it is now
    // The file, opened for reading and writing to look at it (null: opened
    // again to restore it); the undo's own journal and the restore use it.
    std::shared_ptr<File> open;
};

// Opens a file to look at it, for reading and writing where it may be (so
// that the undo's own journal and the restore use the same open file), as
// long as the open-file limit leaves room. `writable` tells which it is.
// Its reads keep the access time: the batch moved the modification time
// past it, so that each first read would set it (a write of the file's
// inode: about 5 % of the undo of 5,000 files), and a file that is
// restored gets its times back anyway.
std::shared_ptr<File> openToLook(const QString& path, std::atomic<int>& budget, bool& writable)
{
    writable = false;
    if (budget.fetch_sub(1, std::memory_order_relaxed) > 0) {
        try {
            // The batch left a regular file at this name (its end says
            // so): opened as a listed one, checked once open.
            auto file = std::make_shared<File>(path, File::Mode::ReadWriteListed, File::AccessTime::Kept);
            writable = true;
            return file;
        } catch (const FileException&) {
        }
    }
    budget.fetch_add(1, std::memory_order_relaxed);
    return std::make_shared<File>(path, File::Mode::Read, File::AccessTime::Kept);
}

QString whyNotOpened(const FileException& ex)
{
    if (ex.cause() == FileCause::FileNotFound)
        return QStringLiteral("the file is no longer there");
    return QString::fromUtf8(ex.what());
}

// A file that comes back from the freedesktop trash leaves its entry there
// (files/NAME and info/NAME.trashinfo): the entry goes with it.
void forgetTrashEntry(const QString& trashed)
{
    const QString folder = folderOf(trashed);
    if (nameOf(folder) != QStringLiteral("files"))
        return;
    const QString info = folderOf(folder) + QStringLiteral("/info/") + nameOf(trashed) + QStringLiteral(".trashinfo");
    if (exists(info))
        ::unlink(nativePath(info).constData());
}

// The file now holds the old head and tail around its audio, whose first
// and last bytes were read before the restore (`first`, `last`, the ends of
// the file `now`): the undo's own journal takes its end state from them and
// the status `st`, without reading the file again. (Where they were not
// read, it reads the file.)
void reportRestored(const QString& path, const FileImage& before, const FileState& now, const QByteArray& first,
    const QByteArray& last, const struct stat& st)
{
    handoff::After after;
    if (!restoredEnds(before, now, first, last, after.head, after.tail))
        return;
    after.path = path;
    after.status = { FileIdentity::fromStatus(st), st.st_ctim, std::uint32_t(st.st_mode & 07777) };
    handoff::reportWritten(after);
}

// Whether the file of `e` is back as it was before the batch (an undo cut
// short got that far with it).
bool backAsBefore(const Entry& e)
{
    return e.state == EntryState::Changed && exists(e.before.path) && equalsImage(e.before.path, e.before);
}

// Puts back the files of one journal file: a batch the user ran, or an
// undo or redo of it (`link` says which the new journal is). Adds what it
// did to `result`; false when nothing was done (`result.error`).
bool reverseFile(UndoJournal& journal, const QString& journalFile, const BatchLink& link, const QString& operation,
    bool dryRun, FrontEnd& frontEnd, UndoResult& result)
{
    Batch batch;
    if (!journal.loadFile(journalFile, batch, result.error))
        return false;

    // Check every file first; the newest change goes back first.
    const QList<Entry>& entries = std::as_const(batch.entries);
    // Files kept open from the check to the restore (none for a dry run:
    // nothing is opened for writing then).
    std::atomic<int> openBudget { dryRun ? 0 : openFileRoom(int(entries.size())) };
    // What the check of one entry found (filled in by the thread that
    // checked it).
    struct Check {
        enum class Verdict { Ignore, Restore, NothingToDo, Skip } verdict = Verdict::Ignore;
        Planned p;
        QString reason; // why it is skipped
    };
    auto checkOne = [&](int i, Check& c) {
        const Entry& e = entries[i];
        const FileImage& before = e.before;
        if (!before.present || e.state == EntryState::Unchanged || e.state == EntryState::Restored)
            return;
        Planned& p = c.p;
        p.index = i;
        auto skip = [&](const QString& reason) {
            c.verdict = Check::Verdict::Skip;
            c.reason = reason;
        };
        // Opens the file where it is now; a file opened for reading only is
        // closed again once read (the restore opens it itself).
        auto open = [&](bool& writable) {
            try {
                p.open = openToLook(p.location, openBudget, writable);
                return true;
            } catch (const FileException& ex) {
                skip(whyNotOpened(ex));
                return false;
            }
        };
        if (e.state == EntryState::Changed) {
            p.location = e.after.path;
            p.now = e.after;
            QString reason;
            auto restoredAlready = [&] {
                if (!backAsBefore(e))
                    return false;
                c.verdict = Check::Verdict::NothingToDo;
                return true;
            };
            if (!before.content || dryRun) {
                // Its status tells (one stat); nothing is read.
                if (!stillSame(p.location, before, e.after, &reason)) {
                    if (restoredAlready())
                        return;
                    return skip(reason);
                }
            } else {
                // Opened once, for the undo's own journal and the restore:
                // its status when opened tells whether it is what the batch
                // left (nothing is read unless the status-change time moved).
                bool writable = false;
                if (!exists(p.location) && restoredAlready())
                    return;
                if (!open(writable))
                    return;
                if (!stillSame(*p.open, before, e.after, &reason)) {
                    p.open.reset();
                    if (restoredAlready())
                        return;
                    return skip(reason);
                }
                // (Its bytes are read by the undo's own journal and, where
                // that does not keep them, once more by the restore: kept
                // for every file from here, their memory costs more than
                // the second read, measured over 5,000 files.)
                if (!writable)
                    p.open.reset();
            }
            // (What the batch left was told from its audio when it ended.)
            if (before.content && !p.now.located)
                return skip(QStringLiteral("its tags could not be told from its audio"));
        } else {
            // The program ended while the batch ran: the file is where it
            // was, either as it was or as the command made it.
            p.location = before.path;
            if (!exists(p.location))
                return skip(QStringLiteral("the file is no longer there (the batch ended before it finished this file)"));
            if (equalsImage(p.location, before)) {
                c.verdict = Check::Verdict::NothingToDo;
                return;
            }
            if (!before.content)
                return skip(QStringLiteral("the batch ended before it recorded where the file went"));
            // What the file holds now, told from its audio.
            bool writable = false;
            if (!open(writable))
                return;
            try {
                p.now = captureState(*p.open, before);
            } catch (const FileException& ex) {
                return skip(QString::fromUtf8(ex.what()));
            }
            if (!writable)
                p.open.reset();
            if (!p.now.located)
                return skip(QStringLiteral("its tags could not be told from its audio"));
        }
        if (p.location != before.path && exists(before.path))
            return skip(QStringLiteral("another file now has its old name"));
        c.verdict = Check::Verdict::Restore;
    };
    // Newest first: check k is of entry count-1-k.
    const int entryCount = int(entries.size());
    std::vector<Check> checks;
    checks.resize(std::size_t(entryCount));
    QList<Planned> plan;
    plan.reserve(entryCount);
    QList<int> nothingToDo;
    runInOrder(
        entryCount, entryCount >= kSpreadFrom ? helperThreads() : 0,
        [&](int k) noexcept {
            Check& c = checks[std::size_t(k)];
            try {
                checkOne(entryCount - 1 - k, c);
            } catch (const FileException& ex) {
                c.verdict = Check::Verdict::Skip;
                c.reason = QString::fromUtf8(ex.what());
            } catch (...) {
                c.verdict = Check::Verdict::Skip;
                c.reason = QStringLiteral("the file could not be checked");
            }
            if (c.verdict != Check::Verdict::Restore)
                c.p.open.reset();
        },
        [&](int k) {
            Check& c = checks[std::size_t(k)];
            const int i = entryCount - 1 - k;
            switch (c.verdict) {
            case Check::Verdict::Ignore:
                break;
            case Check::Verdict::Restore:
                plan.append(std::move(c.p));
                break;
            case Check::Verdict::NothingToDo:
                nothingToDo << i;
                break;
            case Check::Verdict::Skip:
                result.files.append({ c.p.location, entries[i].before.path, UndoFile::Outcome::Skipped, c.reason });
                ++result.skipped;
                break;
            }
            c = Check();
            return true;
        });

    result.ran = true;
    if (dryRun) {
        for (const Planned& p : plan)
            result.files.append({ p.location, entries[p.index].before.path, UndoFile::Outcome::WouldRestore, {} });
        return true;
    }

    // The undo is a batch of its own, recorded even when it has nothing to
    // put back: the history of the batch says it ran.
    std::unique_ptr<BatchRecording> recording;
    if (plan.isEmpty()) {
        QString error;
        if (std::unique_ptr<BatchWriter> writer = journal.begin(operation, error, link)) {
            try {
                writer->seal();
            } catch (const FileException&) {
                writer->discard();
            }
            writer->finish();
        }
    }
    if (!plan.isEmpty()) {
        QList<BatchRecording::Target> targets;
        targets.reserve(plan.size());
        bool content = false;
        for (const Planned& p : plan) {
            targets.append({ p.location, p.now.headLength > 0 ? p.now.headLength : -1, p.open });
            content = content || entries[p.index].before.content;
        }
        auto outcome = BatchRecording::Outcome::Recording;
        recording = BatchRecording::start(journal, operation, content, targets, frontEnd, outcome, link);
        if (outcome == BatchRecording::Outcome::Declined) {
            result.ran = false;
            result.error = QStringLiteral("nothing was changed");
            return false;
        }
    }

    Progress progress(frontEnd);
    progress.StartProgress(int(plan.size()), operation);
    QList<int> restored = nothingToDo;
    QStringList createdFolders;
    // How the restore of each planned file ended (filled in by the thread
    // that restored it).
    struct Outcome {
        QString where; // where the file is afterwards
        bool done = false;
        QString error;
    };
    std::vector<Outcome> outcomes(std::size_t(plan.size()));
    // (Read by several threads: nothing may detach it from here on.)
    Planned* const planned = plan.data();
    auto restoreOne = [&](int k) noexcept {
        Planned& p = planned[k];
        const Entry& e = entries[p.index];
        const FileImage& before = e.before;
        Outcome& out = outcomes[std::size_t(k)];
        out.where = p.location;
        QString& where = out.where;
        std::optional<BatchRecording::Step> step;
        if (recording)
            step.emplace(*recording, k);
        // The file opened to look at it, which the undo's own journal took
        // over when it recorded the file, with the file's first and last
        // bytes where it kept them (else they are read once here).
        File file;
        QByteArray firstRead, lastRead;
        const QByteArray* first = &firstRead;
        const QByteArray* last = &lastRead;
        if (handoff::Before* read = handoff::beforeFor(p.location)) {
            if (read->file.isOpen())
                file = std::move(read->file);
            if (read->hasBytes) {
                first = &read->head;
                last = &read->tail;
            }
        }
        if (!file.isOpen() && p.open && p.open->isOpen())
            file = std::move(*p.open);
        try {
            faults::beforeCommit(where);
            if (before.content) {
                if (first == &firstRead && file.isOpen())
                    readEnds(file, p.now, firstRead, lastRead);
                restoreImage(where, before, p.now, file, *first, *last);
            }
            if (where != before.path) {
                const QString folder = folderOf(before.path);
                if (!isDirectory(folder))
                    QDir().mkpath(folder);
                moveFileNoReplace(where, before.path);
                forgetTrashEntry(where);
                where = before.path;
            }
            // Mode and times through the open file, then its status for the
            // undo's own journal.
            restoreStatus(where, before, &file);
            if (recording && before.content) {
                struct stat st;
                const int got = file.isOpen() ? ::fstat(file.handle(), &st) : ::stat(nativePath(where).constData(), &st);
                if (got == 0)
                    reportRestored(where, before, p.now, *first, *last, st);
            }
            file.close();
            out.done = true;
        } catch (const FileException& ex) {
            out.error = QString::fromUtf8(ex.what());
        } catch (...) {
            out.error = QStringLiteral("the file could not be restored");
        }
        p.open.reset();
        if (step) {
            try {
                step->end(where, true);
            } catch (...) {
                // Left open: an undo of this undo looks at the file itself.
            }
        }
    };
    auto conclude = [&](int k) {
        const Planned& p = planned[k];
        const Entry& e = entries[p.index];
        Outcome& out = outcomes[std::size_t(k)];
        if (out.done) {
            result.files.append({ p.location, e.before.path, UndoFile::Outcome::Restored, {} });
            ++result.restored;
            restored << p.index;
            createdFolders += e.after.createdFolders;
            progress.StepProgress();
        } else {
            result.files.append({ p.location, e.before.path, UndoFile::Outcome::Failed, out.error });
            ++result.failed;
        }
        return true;
    };
    // Files that only get their bytes back may be restored side by side;
    // moves go back one after another, in the planned order (the newest
    // change first).
    const bool anyMove = std::any_of(plan.cbegin(), plan.cend(),
        [&](const Planned& p) { return p.location != entries[p.index].before.path; });
    const int helpers = !anyMove && plan.size() >= kSpreadFrom ? helperThreads() : 0;
    runInOrder(int(plan.size()), helpers, restoreOne, conclude);
    // (The files that could not be restored are named in the result.)
    progress.EndProgress(QString());
    for (const int i : std::as_const(nothingToDo)) {
        const Entry& e = entries[i];
        if (e.state != EntryState::Changed)
            continue;
        // Put back by an undo cut short, perhaps before its mode and times
        // were (a file whose status is right is not touched: the undo's
        // own journal recorded it as it is).
        createdFolders += e.after.createdFolders;
        struct stat st;
        if (::stat(nativePath(e.before.path).constData(), &st) == 0
            && (st.st_mtim.tv_sec != e.before.mtimeSec || st.st_mtim.tv_nsec != e.before.mtimeNsec
                || (st.st_mode & 07777) != e.before.mode)) {
            try {
                restoreStatus(e.before.path, e.before);
            } catch (const FileException&) {
            }
        }
        result.files.append({ e.before.path, e.before.path, UndoFile::Outcome::Restored, {} });
        ++result.restored;
    }
    // The folders the batch made, deepest first, where they are empty now.
    std::sort(createdFolders.begin(), createdFolders.end(),
        [](const QString& a, const QString& b) { return a.size() > b.size(); });
    createdFolders.removeDuplicates();
    for (const QString& folder : createdFolders)
        ::rmdir(nativePath(folder).constData());
    if (recording)
        recording->finish();
    journal.markRestored(batch.file, restored);
    return true;
}

// One undo or redo at a time per journal: held while it runs.
class BusyLock {
public:
    explicit BusyLock(const QString& folder)
    {
        m_fd = ::open(nativePath(folder + QStringLiteral("/busy")).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        // A moment's wait for one that is about to end.
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                return;
            }
            ::usleep(100 * 1000);
        }
    }
    ~BusyLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    BusyLock(const BusyLock&) = delete;
    BusyLock& operator=(const BusyLock&) = delete;
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

bool among(const BatchSummary& s, const QStringList* batches)
{
    return !batches || batches->contains(s.file);
}

UndoResult step(UndoJournal& journal, BatchKind kind, int number, bool dryRun, FrontEnd& frontEnd,
    const QStringList* batches)
{
    UndoResult result;
    const QString problem = journal.checkFolder(false);
    if (!problem.isEmpty()) {
        result.error = QStringLiteral("the journal folder %1 is not used: %2").arg(journal.folder(), problem);
        return result;
    }
    std::optional<BusyLock> busy;
    if (!dryRun && isDirectory(journal.folder())) {
        busy.emplace(journal.folder());
        if (!busy->held()) {
            result.error = QStringLiteral("another undo or redo is running; nothing was changed");
            return result;
        }
    }
    const QList<BatchSummary> listed = journal.list();
    const BatchSummary* chosen = nullptr;
    bool retry = false;
    if (kind == BatchKind::Undo) {
        if (number > 0) {
            if (number > listed.size()) {
                result.error = listed.isEmpty() ? QStringLiteral("there is nothing to undo")
                                                : QStringLiteral("there is no batch %1").arg(number);
                return result;
            }
            chosen = &listed[number - 1];
            if (!chosen->problem.isEmpty()) {
                result.error = chosen->problem;
                return result;
            }
            if (chosen->undoFiles.isEmpty()) {
                // Undone: asked for by its number, the files the undo could
                // not put back (a full disk, say) are tried again.
                int left = 0;
                for (const QString& file : chosen->undoneFiles) {
                    Batch b;
                    QString why;
                    if (journal.loadFile(file, b, why))
                        left += b.pendingFiles();
                }
                if (left == 0) {
                    result.error = QStringLiteral("batch %1 (%2) is undone already").arg(number).arg(chosen->operation);
                    return result;
                }
                retry = true;
            }
        } else {
            chosen = nextUndo(listed, batches);
            if (!chosen) {
                result.error = QStringLiteral("there is nothing to undo");
                return result;
            }
        }
    } else {
        chosen = nextRedo(listed, batches);
        if (!chosen) {
            result.error = QStringLiteral("there is nothing to redo");
            return result;
        }
    }
    result.operation = chosen->operation;
    result.batch = chosen->file;
    const QString operation = kind == BatchKind::Undo ? undoOperationText(chosen->operation) : redoOperationText(chosen->operation);
    const QStringList files = retry ? chosen->undoneFiles : kind == BatchKind::Undo ? chosen->undoFiles : chosen->redoFiles;
    for (const QString& file : files) {
        const BatchLink link { kind, nameOf(chosen->file), nameOf(file) };
        if (!reverseFile(journal, file, link, operation, dryRun, frontEnd, result)) {
            result.ran = false;
            return result;
        }
    }
    result.ran = true;
    return result;
}

} // namespace

QString undoOperationText(const QString& operation)
{
    return QStringLiteral("Undo of ") + operation;
}

QString redoOperationText(const QString& operation)
{
    return QStringLiteral("Redo of ") + operation;
}

const BatchSummary* nextUndo(const QList<BatchSummary>& batches, const QStringList* only)
{
    for (const BatchSummary& s : batches)
        if (s.problem.isEmpty() && !s.undoFiles.isEmpty() && among(s, only))
            return &s;
    return nullptr;
}

const BatchSummary* nextRedo(const QList<BatchSummary>& batches, const QStringList* only)
{
    const BatchSummary* best = nullptr;
    for (const BatchSummary& s : batches)
        if (s.problem.isEmpty() && !s.redoFiles.isEmpty() && among(s, only) && (!best || s.lastSequence > best->lastSequence))
            best = &s;
    return best;
}

UndoResult UndoBatch(UndoJournal& journal, int number, bool dryRun, FrontEnd& frontEnd, const QStringList* only)
{
    return step(journal, BatchKind::Undo, number, dryRun, frontEnd, only);
}

UndoResult RedoBatch(UndoJournal& journal, bool dryRun, FrontEnd& frontEnd, const QStringList* only)
{
    return step(journal, BatchKind::Redo, 0, dryRun, frontEnd, only);
}

} // namespace zr::journal
