#pragma once

#include "journal/FileImage.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <thread>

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

// One batch as its journal file tells it.
struct Batch {
    QString file;          // the journal file
    int sequence = 0;
    QString operation;     // "Mass Tagged", ...
    QDateTime started;
    bool finished = false; // false: the program ended before the batch did
    QList<Entry> entries;
    // The journal's bytes as read, which the images' bytes refer to (each
    // image keeps them too).
    std::shared_ptr<const void> storage;

    // Files the batch changed (or may have changed) and that are not restored.
    int pendingFiles() const;
    bool undone() const { return pendingFiles() == 0; }
};

// A line of the journal's list.
struct BatchSummary {
    int number = 0;        // 1: the newest batch
    QString file;
    QString operation;
    QDateTime started;
    int files = 0;         // files changed
    bool finished = false;
    bool undone = false;
    std::int64_t bytes = 0;
    QString problem;       // a damaged journal: why it is ignored
};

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

    // The batches, newest first. Damaged journals are listed with their
    // problem and never used.
    QList<BatchSummary> list() const;
    // Reads batch `number` (1: the newest). False with the reason otherwise.
    bool load(int number, Batch& batch, QString& error) const;

    // Starts the journal of a batch. Images are added one by one; seal()
    // flushes them before the first file changes. Returns null with the
    // reason when the journal cannot be written.
    std::unique_ptr<BatchWriter> begin(const QString& operation, QString& error);

    // Records that entry `index` of the batch in `file` was put back.
    void markRestored(const QString& file, const QList<int>& indices);

    // Keeps at most kKeptBatches batches and `limitBytes` bytes, dropping the
    // oldest first; never a batch that is being written (`keep`). Returns
    // the bytes of the batches kept besides `keep`.
    std::int64_t prune(const QString& keep = {});

private:
    QStringList batchFiles() const; // oldest first
    QString m_folder;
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

private:
    friend class UndoJournal;
    BatchWriter(UndoJournal& journal, QString path, int fd, QString operation);
    void append(quint32 type, const QByteArray& payload);
    // Counts an image of `bytes` just added to what is kept.
    bool added(qsizetype bytes);
    void reserveFor(qsizetype bytes);
    std::int64_t pruneNoThrow() noexcept;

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
    // The bytes of the other batches after the prune at the seal (-1: not
    // known).
    std::int64_t m_others = -1;
    std::thread m_pruner;
};

} // namespace zr::journal
