#include "journal/Undo.h"

#include "batch/Progress.h"
#include "formats/FileMove.h"
#include "journal/BatchRecording.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "tags/SessionHandoff.h"

#include <QDir>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace zr::journal {

namespace {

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
std::shared_ptr<File> openToLook(const QString& path, int& budget, bool& writable)
{
    writable = false;
    if (budget > 0) {
        try {
            auto file = std::make_shared<File>(path, File::Mode::ReadWrite);
            --budget;
            writable = true;
            return file;
        } catch (const FileException&) {
        }
    }
    return std::make_shared<File>(path, File::Mode::Read);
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
// and last bytes the image keeps: the undo's own journal takes its end state
// from them and the status `st`, without reading the file again.
void reportRestored(const QString& path, const FileImage& before, const struct stat& st)
{
    handoff::After after;
    after.path = path;
    after.status = { FileIdentity::fromStatus(st), st.st_ctim, std::uint32_t(st.st_mode & 07777) };
    after.head = before.head + before.audioStart;
    after.tail = before.audioEnd + before.tail;
    handoff::reportWritten(after);
}

} // namespace

QString undoOperationText(const QString& operation)
{
    return QStringLiteral("Undo of ") + operation;
}

UndoResult UndoBatch(UndoJournal& journal, int number, bool dryRun, FrontEnd& frontEnd)
{
    UndoResult result;
    Batch batch;
    if (!journal.load(number, batch, result.error))
        return result;
    result.operation = batch.operation;
    if (batch.undone()) {
        result.error = QStringLiteral("batch %1 (%2) is undone already").arg(number).arg(batch.operation);
        return result;
    }

    auto skip = [&](const QString& path, const QString& to, const QString& reason) {
        result.files.append({ path, to, UndoFile::Outcome::Skipped, reason });
        ++result.skipped;
    };

    // Check every file first; the newest change goes back first.
    QList<Planned> plan;
    plan.reserve(batch.entries.size());
    // Files kept open from the check to the restore (none for a dry run:
    // nothing is opened for writing then).
    int openBudget = dryRun ? 0 : openFileRoom(int(batch.entries.size()));
    // Opens the file where it is now; a file opened for reading only is
    // closed again once read (the restore opens it itself).
    auto open = [&](Planned& p, const FileImage& before, bool& writable) {
        try {
            p.open = openToLook(p.location, openBudget, writable);
            return true;
        } catch (const FileException& ex) {
            skip(p.location, before.path, whyNotOpened(ex));
            return false;
        }
    };
    // Reads what the file holds now (a file the batch did not finish);
    // false (the file skipped with its reason) when it cannot be read or its
    // tags cannot be told from its audio.
    auto lookAtNow = [&](Planned& p, const FileImage& before) {
        bool writable = false;
        if (!open(p, before, writable))
            return false;
        try {
            p.now = captureState(*p.open, before);
        } catch (const FileException& ex) {
            skip(p.location, before.path, QString::fromUtf8(ex.what()));
            return false;
        }
        if (!writable)
            p.open.reset();
        if (!p.now.located) {
            skip(p.location, before.path, QStringLiteral("its tags could not be told from its audio"));
            return false;
        }
        return true;
    };
    QList<int> nothingToDo;
    for (int i = int(batch.entries.size()) - 1; i >= 0; --i) {
        const Entry& e = batch.entries[i];
        const FileImage& before = e.before;
        if (!before.present || e.state == EntryState::Unchanged || e.state == EntryState::Restored)
            continue;
        Planned p;
        p.index = i;
        if (e.state == EntryState::Changed) {
            p.location = e.after.path;
            p.now = e.after;
            QString reason;
            if (!before.content || dryRun) {
                // Its status tells (one stat); nothing is read.
                if (!stillSame(p.location, before, e.after, &reason)) {
                    skip(p.location, before.path, reason);
                    continue;
                }
            } else {
                // Opened once, for the undo's own journal and the restore:
                // its status when opened tells whether it is what the batch
                // left (nothing is read unless the status-change time moved).
                bool writable = false;
                if (!open(p, before, writable))
                    continue;
                if (!stillSame(*p.open, before, e.after, &reason)) {
                    skip(p.location, before.path, reason);
                    continue;
                }
                // (Its bytes are read by the undo's own journal and, where
                // that does not keep them, once more by the restore: kept
                // for every file from here, their memory costs more than
                // the second read, measured over 5,000 files.)
                if (!writable)
                    p.open.reset();
            }
            // (What the batch left was told from its audio when it ended.)
            if (before.content && !p.now.located) {
                skip(p.location, before.path, QStringLiteral("its tags could not be told from its audio"));
                continue;
            }
        } else {
            // The program ended while the batch ran: the file is where it
            // was, either as it was or as the command made it.
            p.location = before.path;
            if (!exists(p.location)) {
                skip(p.location, before.path,
                    QStringLiteral("the file is no longer there (the batch ended before it finished this file)"));
                continue;
            }
            if (equalsImage(p.location, before)) {
                nothingToDo << i;
                continue;
            }
            if (!before.content) {
                skip(p.location, before.path, QStringLiteral("the batch ended before it recorded where the file went"));
                continue;
            }
            if (!lookAtNow(p, before))
                continue;
        }
        if (p.location != before.path && exists(before.path)) {
            skip(p.location, before.path, QStringLiteral("another file now has its old name"));
            continue;
        }
        plan.append(p);
    }

    result.ran = true;
    if (dryRun) {
        for (const Planned& p : plan)
            result.files.append({ p.location, batch.entries[p.index].before.path, UndoFile::Outcome::WouldRestore, {} });
        return result;
    }

    // The undo is a batch of its own.
    const QString operation = undoOperationText(batch.operation);
    std::unique_ptr<BatchRecording> recording;
    if (!plan.isEmpty()) {
        QList<BatchRecording::Target> targets;
        targets.reserve(plan.size());
        bool content = false;
        for (const Planned& p : plan) {
            targets.append({ p.location, p.now.headLength > 0 ? p.now.headLength : -1, p.open });
            content = content || batch.entries[p.index].before.content;
        }
        auto outcome = BatchRecording::Outcome::Recording;
        recording = BatchRecording::start(journal, operation, content, targets, frontEnd, outcome);
        if (outcome == BatchRecording::Outcome::Declined) {
            result.ran = false;
            result.error = QStringLiteral("nothing was undone");
            return result;
        }
    }

    Progress progress(frontEnd);
    progress.StartProgress(int(plan.size()), operation);
    QList<int> restored = nothingToDo;
    QStringList createdFolders;
    for (int k = 0; k < plan.size(); ++k) {
        Planned& p = plan[k];
        const Entry& e = batch.entries[p.index];
        const FileImage& before = e.before;
        QString where = p.location;
        if (recording)
            recording->beginFile(k);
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
                    reportRestored(where, before, st);
            }
            file.close();
            result.files.append({ p.location, before.path, UndoFile::Outcome::Restored, {} });
            ++result.restored;
            restored << p.index;
            createdFolders += e.after.createdFolders;
            progress.StepProgress();
        } catch (const FileException& ex) {
            result.files.append({ p.location, before.path, UndoFile::Outcome::Failed, QString::fromUtf8(ex.what()) });
            ++result.failed;
        }
        p.open.reset();
        if (recording)
            recording->endFile(k, where, true);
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
    return result;
}

} // namespace zr::journal
