#pragma once

#include "frontend/FrontEnd.h"
#include "journal/UndoJournal.h"
#include "tags/TagFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zr::journal {

// The journal's part in one batch. Before the first file changes it reads
// the before-image of every file the batch will work on and commits them to
// the journal, flushed; as each file finishes it records what the file now
// is. Whoever runs the batch (the batch frame, an undo) calls it; the
// commands themselves know nothing of it, except that a file's tag session
// gets the status its image was taken at (expectation()) and refuses a file
// that changed since.
class BatchRecording {
public:
    struct Target {
        QString path;
        std::int64_t framePosition = -1; // first audio frame as loaded (-1: unknown)
        // Digests of frames the batch leaves alone in this file (FrameKeeping).
        QList<QByteArray> keptDigests;
    };
    enum class Outcome {
        Recording,   // the journal holds the batch
        WithoutUndo, // the user chose to run it without undo
        Declined,    // the user chose not to run it
    };

    // Starts recording. When the batch is too large for the journal, or the
    // journal cannot be written, the front end asks whether to run without
    // undo. Returns null unless the outcome is Recording. `otherFrames`:
    // the batch changes only text frames, comments and lyrics (the journal
    // keeps other large frames by their digest: FrameKeeping), written in
    // ID3v2 version `writtenVersion` (Id3v2Tag::versionToWrite).
    static std::unique_ptr<BatchRecording> start(UndoJournal& journal, const QString& operation, bool content,
        const QList<Target>& targets, FrontEnd& frontEnd, Outcome& outcome, const BatchLink& link = {},
        bool keepsOtherFrames = false, int writtenVersion = 0);

    ~BatchRecording();

    // The status file `index` had when its image was taken (none when it
    // could not be read): the file's tag sessions refuse it when it changed
    // since, as the image would no longer be what their write replaces.
    std::optional<FileExpectation> expectation(int index) const;

    // After the work on file `index` (`targets` order), on any thread: what
    // the file is now goes to the journal. `pathNow`: where it is now;
    // `createdFolders`: folders the work made for it, outermost first.
    void endFile(int index, const QString& pathNow, const QStringList& createdFolders = {});
    void finish();

    const QString& journalFile() const { return m_file; }
    // Why the journal could not be written after the batch began (its disk
    // full, ...); empty while it could. Files that change after that are
    // undone only as far as the undo can tell them from the files
    // themselves. Read after finish().
    const QString& stopped() const { return m_stopped; }

    // The warning for a batch whose journal stopped: `reason` from stopped().
    static QString stoppedText(const QString& reason);

    // The questions asked when the journal cannot hold a batch.
    static QString tooLargeText(std::int64_t bytes, std::int64_t limit);
    static QString cannotWriteText(const QString& reason);

private:
    BatchRecording() = default;

    // The images without their bytes: what the end of each file is
    // compared with.
    std::vector<FileImage> m_images;
    std::mutex m_writing; // the writer and m_stopped, from the steps' threads
    std::unique_ptr<BatchWriter> m_writer;
    QString m_file;
    QString m_stopped;
};

} // namespace zr::journal
