#include "batch/BatchFrame.h"

#include "batch/Progress.h"
#include "journal/BatchRecording.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "platform/InOrder.h"
#include "tags/SessionHandoff.h"
#include "workspace/FileLoader.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace zr {

// One file of a batch: filled in by the thread that works on it, read by
// the calling thread once that is done.
struct BatchFrame::Unit {
    BatchFile file;
    int entry = -1;                    // in the journal (-1: none)
    handoff::Before* kept = nullptr;   // what the load kept of it (without a journal)
    CErrorStatus status;
    bool failed = false;

    // Runs one step of the file's work; an exception fails the file with
    // its cause (anything but a file failure still as an error, never "OK"
    // for a file the command did not finish).
    template <typename Step>
    void attempt(Step&& step) noexcept
    {
        try {
            step();
        } catch (const FileException& e) {
            status = CErrorStatus::fromException(e);
            failed = true;
        } catch (...) {
            status = CErrorStatus(0, int(FileCause::Generic));
            failed = true;
        }
    }
};

namespace {

// Fewer files than this are not worth a second thread.
constexpr int kSpreadFrom = 32;

} // namespace

void BatchFrame::SetRowStatus(ListKind list, int row, const CErrorStatus& status)
{
    m_workspace.list(list).fileAt(row).status = status;
}

BatchResult BatchFrame::run(ListKind walked, const BatchCommand& command)
{
    BatchResult result;
    const BusyScope busy(m_workspace.readyFlag());
    if (!busy.acquired())
        return result;
    result.ran = true;

    FileList& list = m_workspace.list(walked);
    FileList& other = m_workspace.list(otherList(walked));
    Progress progress(m_workspace.frontEnd());
    result.total = list.selection().count();
    progress.StartProgress(result.total, command.operationText);

    int row = list.selection().next(-1);
    if (row < 0) {
        result.nothingSelected = true;
        m_workspace.frontEnd().showMessage(noItemsSelectedText(), MessageIcon::None);
        return result;
    }
    // The undo journal reads every file the batch will work on before the
    // first one changes.
    std::unique_ptr<journal::BatchRecording> recording;
    // The rows the journal has an entry for, in the order of the entries
    // (the selection's, ascending).
    std::vector<int> journaled;
    // A row's path: the file the load kept of it (`kept`), when it is the
    // row's, has it made already.
    auto pathOf = [&](int r, const handoff::Before* kept) {
        return kept && list.fileAt(r).path.fullPath == kept->path ? kept->path : list.GetItemPath(r);
    };
    if (journal::UndoJournal* undo = m_workspace.undoJournal()) {
        QList<journal::BatchRecording::Target> targets;
        targets.reserve(result.total);
        journaled.reserve(std::size_t(result.total));
        for (int r = row; r >= 0; r = list.selection().next(r)) {
            journaled.push_back(r);
            handoff::Before* kept = m_workspace.keptFile(list.fileIndex(r));
            targets.append({ pathOf(r, kept), list.fileAt(r).mpeg.headerPosition, nullptr, kept });
        }
        auto outcome = journal::BatchRecording::Outcome::Recording;
        recording = journal::BatchRecording::start(
            *undo, command.operationText, !command.namesOnly, targets, m_workspace.frontEnd(), outcome);
        if (outcome == journal::BatchRecording::Outcome::Declined) {
            result.declined = true;
            return result;
        }
    }
    // What the calling thread does with a file once its work is done, in
    // row order.
    auto conclude = [&](Unit& unit) {
        // Both rows of the file share its records: one re-read refreshes
        // what each list shows (unless no list shows them). A file that
        // cannot be read again fails like one the work failed on.
        if (!unit.failed && m_workspace.refreshesRows())
            unit.attempt([&] { refreshFileRecords(list.fileAt(unit.file.row)); });
        if (unit.failed) {
            SetRowStatus(walked, unit.file.row, unit.status);
            ++result.failed;
        } else {
            progress.StepProgress();
            ++result.succeeded;
        }
    };
    auto unitOf = [&](int r) {
        auto unit = std::make_unique<Unit>();
        handoff::Before* kept = m_workspace.keptFile(list.fileIndex(r));
        unit->file.path = pathOf(r, kept);
        unit->file.row = r;
        unit->file.list = walked;
        unit->file.otherRow = other.rowOfFile(list.fileIndex(r));
        const auto at = std::lower_bound(journaled.cbegin(), journaled.cend(), r);
        unit->entry = recording && at != journaled.cend() && *at == r ? int(at - journaled.cbegin()) : -1;
        // Without a journal, what the load kept of the file serves its
        // session just the same.
        if (unit->entry < 0)
            unit->kept = kept;
        SetRowStatus(walked, r, CErrorStatus());
        return unit;
    };
    const int helpers = command.fileLocal && result.total >= kSpreadFrom ? helperThreads() : 0;
    if (helpers > 0) {
        std::vector<std::unique_ptr<Unit>> units;
        units.reserve(std::size_t(result.total));
        for (int r = row; r >= 0; r = list.selection().next(r))
            units.push_back(unitOf(r));
        runInOrder(
            int(units.size()), helpers, [&](int i) { work(*units[std::size_t(i)], command, recording.get()); },
            [&](int i) {
                conclude(*units[std::size_t(i)]);
                units[std::size_t(i)].reset();
                return true;
            });
    } else {
        while (row >= 0) {
            // The walk goes on from here whatever the operation does to the
            // selection.
            const int next = list.selection().next(row);
            std::unique_ptr<Unit> unit = unitOf(row);
            work(*unit, command, recording.get());
            conclude(*unit);
            row = next;
        }
    }
    if (recording)
        recording->finish();
    return result;
}

void BatchFrame::work(Unit& unit, const BatchCommand& command, journal::BatchRecording* recording) noexcept
{
    std::optional<journal::BatchRecording::Step> step;
    handoff::Slot keptSlot;
    handoff::Slot* previousSlot = nullptr;
    if (unit.entry >= 0) {
        step.emplace(*recording, unit.entry);
    } else if (unit.kept) {
        // A file changed since the load is read again and written (there
        // is no image of it to keep true).
        keptSlot.refuseChanged = false;
        keptSlot.before = unit.kept;
        previousSlot = handoff::setSlot(&keptSlot);
    }
    unit.attempt([&] { runOne(unit.file, command); });
    if (unit.kept) {
        handoff::setSlot(previousSlot);
        // Whatever the session left of it is not needed any more.
        *unit.kept = handoff::Before();
    }
    if (step) {
        try {
            step->end(unit.file.path, !m_preserveTimes);
        } catch (...) {
            // Left open: the journal's entry stays pending, and an undo
            // looks at the file itself.
        }
    }
}

void BatchFrame::runOne(BatchFile& file, const BatchCommand& command)
{
    std::optional<FileStatus> before;
    if (m_preserveTimes)
        before = FileStatus::read(file.path);
    if (command.perFile)
        command.perFile(file);
    if (before)
        restoreFileTimes(file.path, *before);
}

} // namespace zr
