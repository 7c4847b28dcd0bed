#include "batch/BatchFrame.h"

#include "frontend/Progress.h"
#include "journal/BatchRecording.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "platform/InOrder.h"
#include "workspace/FileLoader.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace zr {

// One file of a batch: filled in by the thread that works on it, read by
// the calling thread once that is done.
struct BatchFrame::Unit {
    BatchFile file;
    std::int64_t framePosition = -1; // of the first audio frame, as loaded
    int entry = -1;                  // in the journal (-1: none)
    CErrorStatus status;
    bool failed = false;

    // Runs one step of the file's work; an exception fails the file with
    // its cause (anything but a file failure still as an error, never "OK"
    // for a file the command did not finish).
    template <typename Step> void attempt(Step&& step) noexcept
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
    // A row's file as the journal reads it.
    auto targetOf = [&](int r) {
        return journal::BatchRecording::Target { list.GetItemPath(r), list.fileAt(r).mpeg.headerPosition, {} };
    };
    // The same as the walk hands it to the work.
    auto unitOf = [&](int r) {
        auto unit = std::make_unique<Unit>();
        journal::BatchRecording::Target t = targetOf(r);
        unit->file.path = std::move(t.path);
        unit->file.row = r;
        unit->file.list = walked;
        unit->file.otherRow = other.rowOfFile(list.fileIndex(r));
        unit->file.writtenVersion = m_workspace.writtenVersion();
        unit->framePosition = t.framePosition;
        return unit;
    };
    // Spread over threads, the files are walked once, before anything
    // runs: the journal's targets are these units.
    const int helpers = command.fileLocal && result.total >= kSpreadFrom ? helperThreads() : 0;
    std::vector<std::unique_ptr<Unit>> units;
    if (helpers > 0) {
        units.reserve(std::size_t(result.total));
        for (int r = row; r >= 0; r = list.selection().next(r))
            units.push_back(unitOf(r));
    }
    // The undo journal reads every file the batch will work on before the
    // first one changes: the selected rows, in order.
    std::unique_ptr<journal::BatchRecording> recording;
    // The rows the journal has an entry for, in the order of the entries
    // (the selection's, ascending), when the walk is not made beforehand.
    std::vector<int> journaled;
    if (journal::UndoJournal* undo = m_workspace.undoJournal()) {
        QList<journal::BatchRecording::Target> targets;
        targets.reserve(result.total);
        if (helpers > 0) {
            for (const auto& unit : units)
                targets.append({ unit->file.path, unit->framePosition, {} });
        } else {
            journaled.reserve(std::size_t(result.total));
            for (int r = row; r >= 0; r = list.selection().next(r)) {
                journaled.push_back(r);
                targets.append(targetOf(r));
            }
        }
        auto outcome = journal::BatchRecording::Outcome::Recording;
        recording = journal::BatchRecording::start(*undo, command.operationText, !command.namesOnly, targets,
            m_workspace.frontEnd(), outcome, {}, command.keepsOtherFrames, m_workspace.writtenVersion());
        if (outcome == journal::BatchRecording::Outcome::Declined) {
            // Nothing ran: every file says so, and the batch fails.
            result.declined = true;
            const CErrorStatus notRun(0, int(FileCause::NotRunWithoutUndo));
            for (int r = row; r >= 0; r = list.selection().next(r))
                SetRowStatus(walked, r, notRun);
            result.failed = result.total;
            m_workspace.frontEnd().setStatusLine(status::notRun(command.operationText));
            return result;
        }
    }
    // The journal's entry of a unit: the `index`-th of the walk made
    // beforehand, else the one of its row (an operation run one file after
    // another may change the selection as it goes).
    auto prepare = [&](Unit& unit, int index) {
        if (recording && helpers > 0) {
            unit.entry = index;
        } else if (recording) {
            const auto at = std::lower_bound(journaled.cbegin(), journaled.cend(), unit.file.row);
            unit.entry = at != journaled.cend() && *at == unit.file.row ? int(at - journaled.cbegin()) : -1;
        }
        if (unit.entry >= 0)
            unit.file.expected = recording->expectation(unit.entry);
        SetRowStatus(walked, unit.file.row, CErrorStatus());
    };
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
        if (m_workspace.rowConcluded())
            m_workspace.rowConcluded()(walked, unit.file.row);
    };
    if (helpers > 0) {
        for (std::size_t i = 0; i < units.size(); ++i)
            prepare(*units[i], int(i));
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
            prepare(*unit, -1);
            work(*unit, command, recording.get());
            conclude(*unit);
            row = next;
        }
    }
    // Failed files leave the bar short of its end; with none done the
    // status line says where the causes are.
    progress.EndProgress(QStringLiteral(" (see the Status column)"));
    if (recording) {
        recording->finish();
        if (!recording->stopped().isEmpty()) {
            m_workspace.frontEnd().setStatusLine(
                status::journalStopped(command.operationText, result.succeeded, result.total));
            m_workspace.frontEnd().showMessage(
                journal::BatchRecording::stoppedText(recording->stopped()), MessageIcon::Warning);
        }
    }
    return result;
}

void BatchFrame::work(Unit& unit, const BatchCommand& command, journal::BatchRecording* recording) noexcept
{
    unit.attempt([&] { runOne(unit.file, command); });
    if (recording && unit.entry >= 0) {
        try {
            recording->endFile(unit.entry, unit.file.path, unit.file.createdFolders);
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
