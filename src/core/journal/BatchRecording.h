#pragma once

#include "frontend/FrontEnd.h"
#include "journal/UndoJournal.h"
#include "platform/ChangeNotes.h"
#include "platform/File.h"
#include "tags/SessionHandoff.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zr::journal {

// The journal's part in one batch. Before the first file changes it reads
// the before-image of every file the batch will work on and writes them to
// the journal in one flushed write; as each file finishes it records what
// the file now is. Whoever runs the batch (the batch frame, an undo) calls
// it; the commands themselves know nothing of it.
class BatchRecording {
public:
    struct Target {
        QString path;
        std::int64_t framePosition = -1; // first audio frame as loaded (-1: unknown)
        // The file, already opened for reading and writing by the caller
        // (optional): read from it rather than opened again.
        std::shared_ptr<File> open;
        // What the caller read of the file a moment ago (optional): the
        // open file, its status and the ends of the file, taken over
        // instead of opening and reading it again.
        handoff::Before* known = nullptr;
    };
    enum class Outcome {
        Recording,   // the journal holds the batch
        WithoutUndo, // the user chose to run it without undo
        Declined,    // the user chose not to run it
    };

    // Starts recording. When the batch is too large for the journal, or the
    // journal cannot be written, the front end asks whether to run without
    // undo. Returns null unless the outcome is Recording.
    static std::unique_ptr<BatchRecording> start(UndoJournal& journal, const QString& operation, bool content,
        const QList<Target>& targets, FrontEnd& frontEnd, Outcome& outcome, const BatchLink& link = {});

    ~BatchRecording();

    // The journal's side of one file's work, on the thread that does it:
    // while it lives, the tag sessions of that thread report to it what
    // they write, and folders made there are noted for the file. Steps of
    // different files may run on different threads at once; end() touches
    // nothing but its own file and entry, and the journal's file (locked).
    class Step {
    public:
        Step(BatchRecording& recording, int index);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

        // After the work (see endFile): what the file is now goes to the
        // journal, and the thread's slot and folder sink are put back.
        void end(const QString& pathNow, bool onlySessions);
        int index() const { return m_index; }

    private:
        void uninstall();

        BatchRecording& m_recording;
        int m_index;
        bool m_installed = false;
        std::optional<handoff::After> m_written; // what the file's session wrote last
        changenotes::FolderSink m_sink;
        changenotes::FolderSink* m_previousSink = nullptr;
        handoff::Slot m_slot;
        handoff::Slot* m_previousSlot = nullptr;
    };

    // Around each file's work: the index in `targets`.
    void beginFile(int index);
    // `pathNow`: where the file is after the work (moved or not).
    // `onlySessions`: nothing but tag sessions touched the file during the
    // work (no times put back, no chmod): when the last of them wrote in
    // place, what it wrote is the file's end state, taken without looking
    // at the file again.
    void endFile(int index, const QString& pathNow, bool onlySessions = false);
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

    // What is known of one file: made by the pre-pass, settled by its Step
    // (on any thread).
    struct Known {
        FileImage image; // without its head and tail
        QStringList createdFolders;
        // What the pre-pass read, for the file's session: the caller's
        // (Target::known) or its own.
        handoff::Before* read = nullptr;
        std::unique_ptr<handoff::Before> own;
    };
    void settle(int index, const QString& pathNow, bool onlySessions, std::optional<handoff::After> written);
    // Writes the end of file `index` to the journal (`changed`: what it is
    // now; null: unchanged; `moved`: no longer at its image's path), at once
    // when `now`. Any thread.
    void record(int index, const FileState* changed, bool moved, bool now);

    // The ends of the files, packed on the threads of their steps: each
    // thread keeps its own and hands them to the writer in blocks (the
    // threads share neither a lock nor a buffer per file).
    struct alignas(64) Ends {
        std::mutex lock;
        QByteArray records;
    };
    // Hands what `ends` holds (locked) to the writer.
    void handOver(Ends& ends, bool now);

    std::unique_ptr<BatchWriter> m_writer;
    std::array<Ends, 8> m_ends;
    std::mutex m_writing; // the writer, from the steps' threads
    std::vector<Known> m_known;
    QString m_file;
    QString m_stopped; // (under m_writing)
    std::unique_ptr<Step> m_step; // of beginFile()
};

// How many files a batch may keep open at most (up to `wanted`): the soft
// open-file limit is raised towards the hard one, leaving room for the rest
// of the program.
int openFileRoom(int wanted);

} // namespace zr::journal
