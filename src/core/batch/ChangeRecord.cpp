/*
 * Records a file change for undo: construction hands the files to the journal, after() closes one
 * file's entry, and destruction finishes the recording.
 */
#include "batch/ChangeRecord.h"

#include "journal/BatchRecording.h"

namespace zr {

ChangeRecord::ChangeRecord(Workspace& workspace, const QString& operation, const QStringList& paths, bool namesOnly,
    const QList<std::int64_t>& framePositions, bool keepsOtherFrames)
{
    journal::UndoJournal* undo = workspace.undoJournal();
    // Returning here leaves m_declined false, so the caller goes ahead, only without undo.
    if (!undo || paths.isEmpty())
        return;
    QList<journal::BatchRecording::Target> targets;
    // Positions may be fewer than paths: with two paths and one position, the second target gets
    // -1.
    for (qsizetype i = 0; i < paths.size(); ++i)
        targets.append({ paths[i], i < framePositions.size() ? framePositions[i] : -1, {} });
    auto outcome = journal::BatchRecording::Outcome::Recording;
    m_recording = journal::BatchRecording::start(*undo, operation, !namesOnly, targets, workspace.frontEnd(), outcome,
        {}, keepsOtherFrames, workspace.writtenVersion());
    m_declined = outcome == journal::BatchRecording::Outcome::Declined;
}

ChangeRecord::~ChangeRecord()
{
    // Runs on an early return or exception too, even if some entries never reached after().
    if (m_recording)
        m_recording->finish();
}

std::optional<FileExpectation> ChangeRecord::expectation(int index) const
{
    return m_recording ? m_recording->expectation(index) : std::nullopt;
}

void ChangeRecord::after(int index, const QString& pathNow)
{
    if (m_recording)
        m_recording->endFile(index, pathNow);
}

} // namespace zr
