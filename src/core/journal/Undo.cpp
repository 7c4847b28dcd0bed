#include "journal/Undo.h"

#include "frontend/Progress.h"
#include "formats/FileMove.h"
#include "journal/BatchRecording.h"
#include "platform/FaultInjection.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "platform/InOrder.h"

#include <QDir>
#include <algorithm>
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
};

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
            // Its status tells (one stat); its tags are read only when the
            // status-change time moved.
            if (!stillSame(p.location, before, e.after, &reason)) {
                if (restoredAlready())
                    return;
                return skip(reason);
            }
            // (What the batch left was told from its audio when it ended.)
            if (before.content && !p.now.located)
                return skip(QStringLiteral("its tags could not be told from its audio"));
        } else {
            // The program ended while the batch ran: the file is where it
            // was, either as it was or as the command made it.
            p.location = before.path;
            if (!exists(p.location))
                return skip(
                    QStringLiteral("the file is no longer there (the batch ended before it finished this file)"));
            if (equalsImage(p.location, before)) {
                c.verdict = Check::Verdict::NothingToDo;
                return;
            }
            if (!before.content)
                return skip(QStringLiteral("the batch ended before it recorded where the file went"));
            // What the file holds now, told from its audio.
            try {
                p.now = captureState(p.location, before);
            } catch (const FileException& ex) {
                return skip(whyNotOpened(ex));
            }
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
            // The frames the batch left alone stay as they are: kept by
            // their digest here too.
            QList<QByteArray> kept;
            for (const FrameRef& r : entries[p.index].before.frameRefs)
                kept << r.digest;
            targets.append({ p.location, p.now.headLength > 0 ? p.now.headLength : -1, kept });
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
        File file;
        try {
            faults::beforeCommit(where);
            if (before.content)
                restoreImage(where, before, p.now, file);
            if (where != before.path) {
                const QString folder = folderOf(before.path);
                if (!isDirectory(folder))
                    QDir().mkpath(folder);
                moveFileNoReplace(where, before.path);
                forgetTrashEntry(where);
                where = before.path;
            }
            // Mode and times through the open file (when the restore left
            // it open), else by name.
            restoreStatus(where, before, &file);
            file.close();
            out.done = true;
        } catch (const FileException& ex) {
            out.error = QString::fromUtf8(ex.what());
        } catch (...) {
            out.error = QStringLiteral("the file could not be restored");
        }
        if (recording) {
            try {
                recording->endFile(k, where);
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
    const bool anyMove = std::any_of(
        plan.cbegin(), plan.cend(), [&](const Planned& p) { return p.location != entries[p.index].before.path; });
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
        m_fd = ::open(
            nativePath(folder + QStringLiteral("/busy")).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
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

UndoResult step(
    UndoJournal& journal, BatchKind kind, int number, bool dryRun, FrontEnd& frontEnd, const QStringList* batches)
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
    const QString operation
        = kind == BatchKind::Undo ? undoOperationText(chosen->operation) : redoOperationText(chosen->operation);
    const QStringList files = retry ? chosen->undoneFiles
        : kind == BatchKind::Undo   ? chosen->undoFiles
                                    : chosen->redoFiles;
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
        if (s.problem.isEmpty() && !s.redoFiles.isEmpty() && among(s, only)
            && (!best || s.lastSequence > best->lastSequence))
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
