#pragma once

#include "journal/FileImage.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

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
    QString file; // the journal file
    int sequence = 0;
    QString operation; // "Mass Tagged", ...
    QDateTime started;
    bool finished = false; // false: the program ended before the batch did
    BatchLink link;
    QString folder; // the folder that holds all its files
    QList<Entry> entries;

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
    int number = 0; // 1: the newest batch
    QString file;
    QString operation;
    QDateTime started;
    int files = 0;  // files changed
    QString folder; // the folder that holds them all
    bool finished = false;
    BatchState state = BatchState::Done;
    bool undone = false; // state is Undone
    std::int64_t bytes = 0;
    QString problem; // a damaged or untrusted journal: why it is ignored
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
struct Database;

// The journal of the last batches: one SQLite database in a folder of the
// user's own. A batch is a row of `batch` and one row of `entry` per file:
// its before-image, committed and flushed before the batch changes its first
// file, then what the file is once the batch is done with it. An undo or
// redo is a batch of its own, linked to the batch the user ran. SQLite's
// transactions give the seal and survive a crash anywhere; a `busy` lock
// file keeps two undos from running at once.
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
    // The database in the folder.
    QString databasePath() const;
    std::int64_t limitBytes() const { return m_limit; }
    void setLimitBytes(std::int64_t bytes) { m_limit = bytes; }

    // The batches the user ran, newest first, each with its state in the
    // history of undo and redo. A database the user does not own or others
    // may write, and journals of earlier versions, are listed with their
    // problem and never used.
    QList<BatchSummary> list() const;
    // Reads batch `number` (1: the newest). False with the reason otherwise.
    bool load(int number, Batch& batch, QString& error) const;
    // Reads the batch `file` (BatchSummary::file).
    bool loadFile(const QString& file, Batch& batch, QString& error) const;

    // Why the folder cannot hold a journal (empty: it can): it must be a
    // real folder (no link), owned by the user and writable by nobody else.
    // A missing folder is made.
    QString checkFolder(bool create) const;

    // Starts the journal of a batch. Images are added one by one; seal()
    // flushes them before the first file changes. Returns null with the
    // reason when the journal cannot be written.
    std::unique_ptr<BatchWriter> begin(const QString& operation, QString& error, const BatchLink& link = {});

    // The batches (not undos or redos) begun through this object, oldest
    // first: a window steps through its own.
    const QStringList& begunBatches() const { return m_begun; }

    // Records that entries `indices` of batch `file` were put back.
    void markRestored(const QString& file, const QList<int>& indices);

    // Keeps at most kKeptBatches batches and `limitBytes` bytes, dropping the
    // oldest first; never a batch that is being written (`keep`).
    void prune(const QString& keep = {});

private:
    friend class BatchWriter;
    // Opens the database when the folder and its files can be trusted
    // (`create`: making what is missing); null with the reason otherwise.
    std::unique_ptr<Database> open(bool create, QString& error) const;
    // Every batch, undo and redo, newest first.
    QList<BatchSummary> rows(Database& db) const;

    QString m_folder;
    QStringList m_begun;
    std::int64_t m_limit;
};

// The journal of one running batch. Not thread-safe: one caller at a time.
class BatchWriter {
public:
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    // Adds the before-image of the next file; false (with the batch
    // dropped) when the batch would pass the size limit. Raises
    // FileException when the journal cannot take it.
    bool add(const FileImage& image);
    std::int64_t bytes() const { return m_bytes; }
    // Commits and flushes everything added: from here the batch may change
    // files. Raises FileException.
    void seal();
    // The end of entry `index`: what the file is now (`changed`; null: the
    // file is as it was). Kept with the next ones and committed in one go
    // (every few hundred, at the end), unless `now`. Raises FileException
    // (nothing more is recorded after that: broken()).
    void end(int index, const FileState* changed, bool now = false);
    // Commits what is kept.
    void flush();
    // The batch is over: committed, the journal pruned.
    void finish();
    // Drops the batch (it does not run).
    void discard();

    const QString& file() const { return m_id; }
    // A write of the journal failed after the seal: nothing more is kept.
    bool broken() const { return m_broken; }

private:
    friend class UndoJournal;
    BatchWriter(UndoJournal& journal, std::unique_ptr<Database> db, QString id, int lockFd);

    UndoJournal& m_journal;
    std::unique_ptr<Database> m_db;
    QString m_id;
    int m_lockFd = -1; // held while the batch runs: others see it running
    QString m_cwd;     // relative paths are recorded from here
    int m_count = 0;
    std::int64_t m_bytes = 0;
    QString m_folder; // that holds every file added so far
    struct End {
        int index;
        int state;
        QByteArray record;
    };
    std::vector<End> m_ends;
    qsizetype m_endBytes = 0;
    std::vector<QByteArray> m_images; // added, not yet inserted
    qsizetype m_imageBytes = 0;
    void insertImages();
    bool m_sealed = false;
    bool m_broken = false;
    bool m_done = false;
};

} // namespace zr::journal
