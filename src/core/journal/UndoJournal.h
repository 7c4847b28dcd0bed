#pragma once

#include "journal/FileImage.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace zr::journal {

// How far one file of a batch got.
enum class EntryState {
    Pending,   // about to change (or changed when the batch ended unexpectedly)
    Changed,   // changed; `after` tells what the batch left
    Unchanged, // the command left it as it was
    Restored,  // put back by an undo
};

struct Entry {
    FileImage before;
    EntryState state = EntryState::Pending;
    FileState after;
};

// What a journal file records: a batch the user ran, or the undo or redo
// of one (which reverses other journal files of that batch: its own, or
// those of the undo or redo before).
enum class BatchKind { Batch = 0, Undo = 1, Redo = 2 };

// What an undo or redo records of the batch it works on.
struct BatchLink {
    BatchKind kind = BatchKind::Batch;
    QString root;     // the journal file name of the batch the user ran
    QString reverses; // the journal file name this one reverses
};

// One batch as its journal file tells it.
struct Batch {
    QString file;          // the journal file
    int sequence = 0;
    QString operation;     // "Mass Tagged", ...
    QDateTime started;
    bool finished = false; // false: the program ended before the batch did
    BatchLink link;
    QString folder;        // the folder that holds all its files
    QList<Entry> entries;
    // The journal's bytes as read, which the images' bytes refer to (each
    // image keeps them too).
    std::shared_ptr<const void> storage;

    // Files the batch changed (or may have changed) and that are not restored.
    int pendingFiles() const;
    bool undone() const { return pendingFiles() == 0; }
};

// Where a batch the user ran stands in the history of undo and redo.
enum class BatchState {
    Done,            // ran to its end (or was redone)
    Interrupted,     // the program ended before the batch did
    Undone,          // an undo ran to its end
    UndoInterrupted, // an undo was cut short: the next undo finishes it
    RedoInterrupted, // a redo was cut short: the next redo finishes it
};

// A line of the journal's list: a batch the user ran (undos and redos are
// part of its line), or a journal file that cannot be used.
struct BatchSummary {
    int number = 0;        // 1: the newest batch
    QString file;
    QString operation;
    QDateTime started;
    int files = 0;         // files changed
    QString folder;        // the folder that holds them all
    bool finished = false;
    BatchState state = BatchState::Done;
    bool undone = false;   // state is Undone
    std::int64_t bytes = 0;
    QString problem;       // a damaged or untrusted journal: why it is ignored
    // The journal files an undo reverses, newest first (empty: nothing to
    // undo), and those a redo reverses.
    QStringList undoFiles, redoFiles;
    // Undone: the journal files the undo reversed (an undo of the batch by
    // its number tries again the files it could not put back).
    QStringList undoneFiles;
    // The sequence of the batch's last undo or redo (its own when none):
    // the most recently undone batch is redone first.
    int lastSequence = 0;
    // The journal files of the batch's undos and redos, oldest first.
    QStringList actions;
    BatchLink link;
};

// The state's word in the list ("done", "undone", "interrupted", ...).
QString stateText(BatchState state);

class BatchWriter;

// The journal of the last batches: one file per batch in a folder, written
// and flushed before the batch changes its first file, completed as files
// finish. A lock file keeps two programs from allocating, pruning or undoing
// at the same time; the file of a running batch is locked by its writer.
class UndoJournal {
public:
    static constexpr int kKeptBatches = 10;

    UndoJournal(QString folder, std::int64_t limitBytes);
    ~UndoJournal();

    // $XDG_STATE_HOME/orvane-zurerudiz/undo (~/.local/state/... by default).
    static QString defaultFolder();
    // The journal in its usual folder with the limit of the setting
    // "UndoLimitMB"; a limit of 0 or less turns undo off (null).
    static std::unique_ptr<UndoJournal> forLimitMB(int limitMB);

    const QString& folder() const { return m_folder; }
    std::int64_t limitBytes() const { return m_limit; }
    void setLimitBytes(std::int64_t bytes) { m_limit = bytes; }

    // The batches the user ran, newest first, each with its state in the
    // history of undo and redo. Damaged journals, and files the user does
    // not own or others may write, are listed with their problem and never
    // used.
    QList<BatchSummary> list() const;
    // Reads batch `number` (1: the newest). False with the reason otherwise.
    bool load(int number, Batch& batch, QString& error) const;
    // Reads the journal file `file` (of this folder).
    bool loadFile(const QString& file, Batch& batch, QString& error) const;

    // Why the folder cannot hold a journal (empty: it can): it must be a
    // real folder (no link), owned by the user and writable by nobody else.
    // A missing folder is made.
    QString checkFolder(bool create) const;

    // Starts the journal of a batch. Images are added one by one; seal()
    // flushes them before the first file changes. Returns null with the
    // reason when the journal cannot be written.
    std::unique_ptr<BatchWriter> begin(const QString& operation, QString& error, const BatchLink& link = {});

    // The journal files of the batches (not undos or redos) begun through
    // this object, oldest first: a window steps through its own.
    const QStringList& begunBatches() const { return m_begun; }

    // Records that entry `index` of the batch in `file` was put back.
    void markRestored(const QString& file, const QList<int>& indices);

    // Keeps at most kKeptBatches batches and `limitBytes` bytes, dropping the
    // oldest first; never a batch that is being written (`keep`). Returns
    // the bytes of the batches kept besides `keep`.
    std::int64_t prune(const QString& keep = {});

private:
    QStringList batchFiles() const; // oldest first
    // Every journal file, newest first, as read.
    QList<BatchSummary> files() const;
    QString m_folder;
    QStringList m_begun;
    // The batches listed before, with the size and time of their files.
    struct Listed {
        std::int64_t size = -1, mtimeNs = 0;
        bool neverStarted = false;
        BatchSummary summary;
    };
    mutable QHash<QString, Listed> m_listed;
    std::int64_t m_limit;
};

// The journal file of one running batch.
class BatchWriter {
public:
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    // Adds the before-image of the next file; false (with the journal file
    // removed) when the batch would pass the size limit.
    bool add(const FileImage& image);
    // Appends to `out` the record of an image, its path written as what it
    // shares with `previous` (the path of the image added before it, if
    // known) and the rest. Any thread.
    static void packImage(QByteArray& out, const FileImage& image, const QString* previous);
    // add() of an image packed by packImage (`path`: the image's).
    bool addPacked(const char* record, qsizetype bytes, const QString& path);
    std::int64_t bytes() const { return m_bytes; }
    // Writes and flushes everything added: from here the batch may change
    // files. Raises FileException.
    void seal();
    // Appends to `out` the record of the batch's end for entry `index`:
    // what the file is now (`changed`; null: the file is as it was).
    // `moved`: the file is no longer at the path of its image. Any thread.
    static void packEnd(QByteArray& out, int index, const FileState* changed, bool moved);
    // Ends packed by packEnd: kept with the next ones and written in one go
    // (every 64 KiB, at the end of the batch), unless `now`.
    void appendEnds(const QByteArray& records, bool now = false);
    // Writes what is kept.
    void flush();
    // The batch is over: flushed, unlocked, the journal pruned.
    void finish();
    // Drops the journal (the batch does not run).
    void discard();

    const QString& file() const { return m_path; }
    // A write of the journal failed after the seal: nothing more is kept.
    bool broken() const { return m_broken; }

private:
    friend class UndoJournal;
    BatchWriter(UndoJournal& journal, QString path, int fd, QString operation, BatchLink link);
    void append(quint32 type, const QByteArray& payload);
    // Counts an image of `bytes` just added to what is kept (of the file
    // at `path`).
    bool added(qsizetype bytes, const QString& path);
    void reserveFor(qsizetype bytes);
    void pruneNoThrow() noexcept;

    UndoJournal& m_journal;
    QString m_path;
    int m_fd = -1;
    QByteArray m_pending;
    std::int64_t m_bytes = 0;
    int m_count = 0;
    bool m_sealed = false;
    bool m_broken = false; // a write failed: nothing more is appended
    bool m_done = false;
    QString m_lastPath; // of the last image added
    BatchLink m_link;
    QString m_folder; // that holds every file added so far
};

} // namespace zr::journal
