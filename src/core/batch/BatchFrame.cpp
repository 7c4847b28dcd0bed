#include "batch/BatchFrame.h"

#include "batch/Progress.h"
#include "journal/BatchRecording.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "tags/SessionHandoff.h"
#include "workspace/FileLoader.h"

#include <QHash>
#include <optional>

namespace zr {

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
    QHash<int, int> entryOfRow;
    if (journal::UndoJournal* undo = m_workspace.undoJournal()) {
        QList<journal::BatchRecording::Target> targets;
        targets.reserve(result.total);
        for (int r = row; r >= 0; r = list.selection().next(r)) {
            entryOfRow.insert(r, int(targets.size()));
            targets.append({ list.GetItemPath(r), list.fileAt(r).mpeg.headerPosition, nullptr,
                m_workspace.keptFile(list.fileIndex(r)) });
        }
        auto outcome = journal::BatchRecording::Outcome::Recording;
        recording = journal::BatchRecording::start(
            *undo, command.operationText, !command.namesOnly, targets, m_workspace.frontEnd(), outcome);
        if (outcome == journal::BatchRecording::Outcome::Declined) {
            result.declined = true;
            return result;
        }
    }
    while (row >= 0) {
        // The walk goes on from here whatever the operation does to the
        // selection.
        const int next = list.selection().next(row);
        BatchFile file;
        file.path = list.GetItemPath(row);
        file.row = row;
        file.list = walked;
        file.otherRow = other.rowOfFile(list.fileIndex(row));
        SetRowStatus(walked, row, CErrorStatus());
        const int entry = recording ? entryOfRow.value(row, -1) : -1;
        if (entry >= 0)
            recording->beginFile(entry);
        // Without a journal, what the load kept of the file serves its
        // session just the same; a file changed since is read again and
        // written (there is no image of it to keep true).
        handoff::Slot keptSlot;
        keptSlot.refuseChanged = false;
        handoff::Slot* previousSlot = nullptr;
        if (entry < 0)
            keptSlot.before = m_workspace.keptFile(list.fileIndex(row));
        const bool kept = keptSlot.before != nullptr;
        if (kept)
            previousSlot = handoff::setSlot(&keptSlot);
        try {
            runOne(file, command);
            // Both rows of the file share its records: one re-read refreshes
            // what each list shows (unless no list shows them).
            if (m_workspace.refreshesRows())
                refreshFileRecords(list.fileAt(row));
            progress.StepProgress();
            ++result.succeeded;
        } catch (const FileException& e) {
            SetRowStatus(walked, row, CErrorStatus::fromException(e));
            ++result.failed;
        } catch (...) {
            // Not a file failure, and no OS error to tell: still an error,
            // never "OK" for a file the command did not finish.
            SetRowStatus(walked, row, CErrorStatus(0, int(FileCause::Generic)));
            ++result.failed;
        }
        if (kept) {
            handoff::setSlot(previousSlot);
            // Whatever the session left of it is not needed any more.
            *keptSlot.before = handoff::Before();
        }
        if (entry >= 0)
            recording->endFile(entry, file.path, !m_preserveTimes);
        row = next;
    }
    if (recording)
        recording->finish();
    return result;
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
