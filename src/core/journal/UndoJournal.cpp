/*
 * Keeps batches of file changes in one SQLite database, from which an undo reads them back.
 * begin() adds an unsealed row and locks a running file; the writer it returns collects images
 * with add(), commits them with seal(), notes results with end() and closes with finish(), which
 * also prunes old batches. seal() must succeed before the first file changes, since list() and
 * loadFile() see sealed batches only. Undos and redos are rows of the same table, linked to what
 * they reverse, and list() folds them into the state of the batch the user ran. The journal object
 * opens a connection per call, while a writer holds its own until it ends.
 */
#include "journal/UndoJournal.h"

#include "journal/JournalRecord.h"
#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr::journal {

namespace {

// The database's format (PRAGMA user_version). A database of another
// version is listed as such and never read or written.
constexpr int kFormat = 1;
const QString kDatabaseName = QStringLiteral("journal.sqlite3");
// Ends of files kept before they are committed in one transaction.
constexpr std::size_t kEndsPerCommit = 256;
// 262144 bytes. Whichever of the two limits is met first causes the commit, and add() applies both
// to waiting images as well.
constexpr qsizetype kEndBytesPerCommit = 256 << 10;
// How long a writer waits for another one (a batch's images go in as one
// transaction).
constexpr int kBusyMs = 10000;

// auto_vacuum has to be set before the first table exists, and prune() needs it to give space
// back. IF NOT EXISTS lets the script run again after a first try that stopped halfway. An entry
// starts with state 0 and no `after`, and keeps both until flush() writes its end.
const char* const kSchema = R"(
PRAGMA auto_vacuum = INCREMENTAL;
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS batch (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kind INTEGER NOT NULL,        -- 0 a batch the user ran, 1 an undo, 2 a redo
    root INTEGER,                 -- undo, redo: the batch the user ran
    reverses INTEGER,             -- undo, redo: the batch (or undo, redo) it reverses
    operation TEXT NOT NULL,
    started INTEGER NOT NULL,     -- ms since 1970, UTC
    folder BLOB NOT NULL DEFAULT x'', -- that holds all its files (name bytes)
    bytes INTEGER NOT NULL DEFAULT 0,
    sealed INTEGER NOT NULL DEFAULT 0,
    finished INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS entry (
    batch INTEGER NOT NULL,
    idx INTEGER NOT NULL,
    state INTEGER NOT NULL DEFAULT 0, -- EntryState
    image BLOB NOT NULL,              -- encodeImage
    after BLOB,                       -- encodeState
    PRIMARY KEY (batch, idx)
);
)";

// Gives the reason as text, empty when owner and mode pass. Only write bits count: 0644 passes,
// 0664 does not. The folder and the files in it go through the same test.
QString untrusted(const struct stat& st)
{
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("others may write it");
    return {};
}

// Why the file at `path` of the journal's folder is not to be trusted
// (empty: it is, or it is not there): another user owns it, others may
// write it, or it is no regular file (a link is never followed).
QString untrustedFile(const QString& path)
{
    struct stat st;
    if (::lstat(nativePath(path).constData(), &st) != 0)
        return {};
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a regular file");
    return untrusted(st);
}

// Translates an SQLite result into an errno, so that a FileException can carry it like any other
// file error.
int causeErrno(int code, sqlite3* db)
{
    // Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT, 517, is
    // 5 here, which is SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return ENOSPC;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        // The system's own error says more, where SQLite has one. `db` may be null, because a
        // failed open need not yield a handle.
        return db && sqlite3_system_errno(db) ? sqlite3_system_errno(db) : EACCES;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return EBUSY;
    case SQLITE_NOMEM:
        return ENOMEM;
    default:
        return db && sqlite3_system_errno(db) ? sqlite3_system_errno(db) : EIO;
    }
}

// `path` from the working folder `cwd` (unchanged when it is absolute).
QString absolutePath(const QString& path, const QString& cwd)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return path;
    return QDir(cwd).absoluteFilePath(path);
}

// "/a/b" gives "/a", and "/a" gives "/". A path without a slash gives "/" too, so repeated calls
// end at the root.
QString folderOfPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The innermost folder that holds both `folder` and `other`.
QString commonFolder(const QString& folder, const QString& other)
{
    // Empty means that no file was added yet.
    if (folder.isEmpty())
        return other;
    QString a = folder;
    // The slash added to `a` keeps "/music/a" from holding "/music/ab": the loop goes up to
    // "/music". The root has its slash already. Both paths must be absolute, or the loop would
    // stay at "/" without a match.
    while (!(other == a || other.startsWith(a == QStringLiteral("/") ? a : a + QLatin1Char('/'))))
        a = folderOfPath(a);
    return a;
}

} // namespace

// One open connection to the journal's database, closed with it.
struct Database {
    // Null until open() sets it. A failed open can leave a handle here as well, which the
    // destructor then closes.
    sqlite3* db = nullptr;
    QString path;

    ~Database()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    [[noreturn]] void fail(int code) const { throw FileException::fromErrno(path, causeErrno(code, db)); }
    void exec(const char* sql) const
    {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    // Runs `work` as one write transaction: committed when it returns,
    // rolled back when it throws (and the exception goes on).
    template <typename Work> void transaction(Work&& work) const
    {
        // Takes the write lock at the start, so the wait for another writer happens here and not
        // at a later statement, where a read would have to turn into a write.
        exec("BEGIN IMMEDIATE");
        try {
            work();
            exec("COMMIT");
        } catch (...) {
            // Called directly and its result ignored: SQLite may have rolled back by itself, and
            // an error from here must not replace the exception on its way out.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    // Runs `sql` with `bind(statement)` once per call of `step`.
    class Statement {
    public:
        // Keeps a reference to the Database, which has to outlive the statement. When the SQL does
        // not compile, m_s is null and the constructor throws.
        Statement(const Database& owner, const char* sql)
            : m_owner(owner)
        {
            const int rc = sqlite3_prepare_v2(owner.db, sql, -1, &m_s, nullptr);
            if (rc != SQLITE_OK)
                owner.fail(rc);
        }
        ~Statement() { sqlite3_finalize(m_s); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        // Parameters count from 1, while the columns read further down count from 0. A reused
        // statement must have gone through run(), or a step() that returned false, before it is
        // bound again.
        Statement& bind(int i, std::int64_t v)
        {
            sqlite3_bind_int64(m_s, i, v);
            return *this;
        }
        Statement& bind(int i, const QByteArray& v)
        {
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary may be bound,
            // such as the local `utf8` in the overload for text.
            sqlite3_bind_blob64(m_s, i, v.constData(), sqlite3_uint64(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        Statement& bind(int i, const QString& v)
        {
            const QByteArray utf8 = v.toUtf8();
            sqlite3_bind_text64(m_s, i, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            return *this;
        }
        Statement& null(int i)
        {
            sqlite3_bind_null(m_s, i);
            return *this;
        }
        // True while there is a row.
        bool step()
        {
            const int rc = sqlite3_step(m_s);
            if (rc == SQLITE_ROW)
                return true;
            // Reset on the last row and on an error alike: it ends the read that the statement
            // holds open and makes it ready for new values. The result was saved before, as it
            // decides what follows.
            sqlite3_reset(m_s);
            if (rc != SQLITE_DONE)
                m_owner.fail(rc);
            return false;
        }
        void run()
        {
            // Passes over rows still to come, so it serves to execute a write and also to end a
            // query of which only the first row was wanted. Clearing the bindings means that no
            // value carries over into the next use.
            while (step()) { }
            sqlite3_clear_bindings(m_s);
        }
        std::int64_t integer(int col) const { return sqlite3_column_int64(m_s, col); }
        bool isNull(int col) const { return sqlite3_column_type(m_s, col) == SQLITE_NULL; }
        QByteArray blob(int col) const
        {
            // The pointer is asked for before the size, the order SQLite wants, since fetching it
            // may convert the value. NULL and a blob of no bytes both come out as an empty array.
            const void* p = sqlite3_column_blob(m_s, col);
            return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_s, col));
        }
        QString text(int col) const
        {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_s, col));
            return QString::fromUtf8(p, sqlite3_column_bytes(m_s, col));
        }

    private:
        const Database& m_owner;
        sqlite3_stmt* m_s = nullptr;
    };
};

namespace {

// Whether batch `id` is being written by a running program: its writer
// holds the lock of its running file.
QString runningFile(const QString& folder, const QString& id)
{
    // Batch 12 has the file running-12 in the journal folder. begin() creates and locks it;
    // finish(), discard() or prune() removes it.
    return folder + QStringLiteral("/running-") + id;
}

bool running(const QString& folder, const QString& id)
{
    const int fd = ::open(nativePath(runningFile(folder, id)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared lock is refused while the writer holds its exclusive one. Two readers that ask at
    // the same moment both get theirs, so neither takes the other for a writer. The system drops a
    // lock when its program ends, so a file left behind by a crash does not count as running.
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

// Journal files of earlier versions ("00000001.journal", ...): listed, then
// dropped with the oldest batches.
QStringList earlierFiles(const QString& folder)
{
    QStringList out;
    DIR* dir = ::opendir(nativePath(folder).constData());
    if (!dir)
        return out;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        // Eight digits and the eight characters of ".journal" make 16.
        if (name.size() == 16 && name.endsWith(".journal")
            && std::all_of(name.cbegin(), name.cbegin() + 8, [](char c) { return c >= '0' && c <= '9'; }))
            out << folder + QLatin1Char('/') + QString::fromLatin1(name);
    }
    ::closedir(dir);
    // readdir promises no order. The numbers all have eight digits, so text order is number order,
    // oldest first.
    out.sort();
    return out;
}

// Where batch `s` stands, from its undos and redos (oldest first): the last
// run of undos (or redos) reverses the run of the other kind before it (or
// the batch itself); it is complete when each batch of that run was
// reversed by one of the run that ran to its end.
void settleState(BatchSummary& s, const QList<const BatchSummary*>& actions)
{
    // Example: batch 5, undo 6 of it, redo 7 of that undo. The last run is 7 and the run before it
    // is 6; if 7 finished, the batch is Done again, the next undo reverses 7 and nothing is left
    // to redo. With undo 6 alone and finished, the batch is Undone and the next redo reverses 6.
    s.lastSequence = s.file.toInt();
    s.actions.clear();
    for (const BatchSummary* a : actions)
        s.actions << a->file;
    if (actions.isEmpty()) {
        s.state = s.finished ? BatchState::Done : BatchState::Interrupted;
        s.undoFiles = { s.file };
        s.redoFiles.clear();
        s.undone = false;
        return;
    }
    const BatchKind kind = actions.last()->link.kind;
    // `t` becomes the start of the last run and `p` the start of the run before it. For undo 6,
    // redo 7, undo 8 that is t = 2 and p = 1: 8 reverses 7, and 6 no longer matters.
    qsizetype t = actions.size();
    while (t > 0 && actions[t - 1]->link.kind == kind)
        --t;
    qsizetype p = t;
    while (p > 0 && actions[p - 1]->link.kind != kind)
        --p;
    QStringList last, before; // newest first
    for (qsizetype i = actions.size(); i-- > t;)
        last << actions[i]->file;
    for (qsizetype i = t; i-- > p;)
        before << actions[i]->file;
    // The first undos have no run before them; what they reverse is the batch itself.
    if (p == t && kind == BatchKind::Undo)
        before << s.file;
    // One finished action for each reversed file is enough. If undo 6 was cut short and undo 7 of
    // the same batch finished, the batch is undone, and a redo takes 7 and then 6.
    bool complete = true;
    for (const QString& f : std::as_const(before)) {
        complete = complete && std::any_of(actions.cbegin() + t, actions.cend(), [&](const BatchSummary* a) {
            return a->finished && a->link.reverses == f;
        });
    }
    // nextRedo() picks the highest of these numbers, which makes the most recently undone batch
    // the first to be redone.
    s.lastSequence = actions.last()->file.toInt();
    s.undoneFiles.clear();
    if (kind == BatchKind::Undo) {
        s.state = complete ? BatchState::Undone : BatchState::UndoInterrupted;
        if (complete)
            s.undoneFiles = before;
        // After an undo cut short both lists are filled: the next undo goes on with `before`,
        // while a redo takes back what `last` did.
        s.undoFiles = complete ? QStringList() : before;
        s.redoFiles = last;
    } else {
        s.state = complete ? BatchState::Done : BatchState::RedoInterrupted;
        s.undoFiles = last;
        s.redoFiles = complete ? QStringList() : before;
    }
    s.undone = s.state == BatchState::Undone;
}

// The undos and redos of each batch, by the batch's id, oldest first.
QHash<QString, QList<const BatchSummary*>> actionsOf(const QList<BatchSummary>& all)
{
    // `all` comes newest first from rows(), so walking it backwards gives oldest first, as
    // settleState() expects. The result points into `all`, which has to stay alive and unchanged
    // as long as the hash is used.
    QHash<QString, QList<const BatchSummary*>> out;
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (it->link.kind != BatchKind::Batch)
            out[it->link.root].append(&*it);
    return out;
}

// Gives an id the decimal form that BatchSummary::file has, so links and batches compare as text.
// NULL, as in the links of a batch the user ran, becomes empty.
QString idText(const Database::Statement& q, int col)
{
    return q.isNull(col) ? QString() : QString::number(q.integer(col));
}

// The columns of `batch` that Batch and BatchSummary both hold, in this
// order from column `at` on.
#define ZR_BATCH_COLUMNS "kind, root, reverses, operation, started, folder, finished"
// rows() passes 1, because the id comes first, and loadFile() passes 0. The macro names seven
// columns, so in rows() the next ones are 8 and 9; a column added to the macro moves them.
template <typename B> void readBatchColumns(const Database::Statement& q, int at, B& b)
{
    // Clamped so that the cast meets one of the three kinds: a stored 7 is read as 2.
    b.link.kind = BatchKind(std::clamp<std::int64_t>(q.integer(at), 0, 2));
    b.link.root = idText(q, at + 1);
    b.link.reverses = idText(q, at + 2);
    b.operation = q.text(at + 3);
    b.started = QDateTime::fromMSecsSinceEpoch(q.integer(at + 4), Qt::UTC).toLocalTime();
    b.folder = fromNativePath(q.blob(at + 5));
    b.finished = q.integer(at + 6) != 0;
}

} // namespace

// Counts the files an undo may still have to deal with, leaving out unchanged and restored ones.
// The undo code uses it to see whether a batch that is already undone has files worth another try.
int Batch::pendingFiles() const
{
    int n = 0;
    for (const Entry& e : entries)
        if (e.state == EntryState::Pending || e.state == EntryState::Changed)
            ++n;
    return n;
}

QString stateText(BatchState state)
{
    switch (state) {
    case BatchState::Done:
        return QStringLiteral("done");
    case BatchState::Interrupted:
        return QStringLiteral("interrupted");
    case BatchState::Undone:
        return QStringLiteral("undone");
    case BatchState::UndoInterrupted:
        return QStringLiteral("undo interrupted");
    case BatchState::RedoInterrupted:
        return QStringLiteral("redo interrupted");
    }
    return {};
}

// Touches no disk: the folder and the database come into being with the first begin().
UndoJournal::UndoJournal(QString folder, std::int64_t limitBytes)
    : m_folder(std::move(folder))
    , m_limit(limitBytes)
{
}

UndoJournal::~UndoJournal() = default;

// A relative XDG_STATE_HOME is passed over like an unset one, and the folder under the user's home
// is taken.
QString UndoJournal::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !state.startsWith(QLatin1Char('/')))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/orvane-zurerudiz/undo");
}

std::unique_ptr<UndoJournal> UndoJournal::forLimitMB(int limitMB)
{
    // Zero or less means no journal at all, so the caller has to expect null.
    if (limitMB <= 0)
        return nullptr;
    // Widened before the shift: 4096 MB is 2 to the power of 32 bytes, too much for an int.
    return std::make_unique<UndoJournal>(defaultFolder(), std::int64_t(limitMB) << 20);
}

QString UndoJournal::databasePath() const
{
    return m_folder + QLatin1Char('/') + kDatabaseName;
}

// Returns the reason why the folder cannot be used, or empty. With `create` false an absent folder
// is no problem either, which is how a journal without batches so far passes.
QString UndoJournal::checkFolder(bool create) const
{
    const QByteArray folder = nativePath(m_folder);
    struct stat st;
    if (::lstat(folder.constData(), &st) != 0) {
        if (errno != ENOENT || !create)
            return errno == ENOENT ? QString() : QString::fromUtf8(FileException::fromErrno(m_folder, errno).what());
        QDir().mkpath(folderOf(m_folder));
        // The folder itself is made with mkdir, not mkpath, to have mode 0700 from the start.
        // EEXIST means that somebody made it in between; the second lstat then looks at what is
        // there, and the tests below apply to it as well.
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
            return QString::fromUtf8(FileException::fromErrno(m_folder, errno).what());
        if (::lstat(folder.constData(), &st) != 0)
            return QString::fromUtf8(FileException::fromErrno(m_folder, errno).what());
    }
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    return untrusted(st);
}

// Has three outcomes: a connection, null with an error, or null with an empty error when `create`
// is false and there is no database yet. Callers must tell the last two apart; list() shows the
// one and treats the other as an empty journal.
std::unique_ptr<Database> UndoJournal::open(bool create, QString& error) const
{
    error = checkFolder(create);
    if (!error.isEmpty()) {
        error = QStringLiteral("the journal folder %1 is not used: %2").arg(m_folder, error);
        return nullptr;
    }
    auto db = std::make_unique<Database>();
    db->path = databasePath();
    // The database and the files SQLite keeps beside it.
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        const QString problem = untrustedFile(db->path + suffix);
        if (!problem.isEmpty()) {
            error = QStringLiteral("the journal %1 is not used: %2").arg(db->path + suffix, problem);
            return nullptr;
        }
    }
    if (!create && !exists(db->path))
        return nullptr;
    const int flags
        = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
    // The handle is stored even when this fails: fail() reads the error from it and the destructor
    // closes it.
    int rc = sqlite3_open_v2(nativePath(db->path).constData(), &db->db, flags, nullptr);
    try {
        if (rc != SQLITE_OK)
            db->fail(rc);
        // Set before the first statement, because even reading the format can meet a lock held by
        // another program.
        sqlite3_busy_timeout(db->db, kBusyMs);
        sqlite3_extended_result_codes(db->db, 1);
        Database::Statement version(*db, "PRAGMA user_version");
        const int format = version.step() ? int(version.integer(0)) : 0;
        // Ends the read: SQLite refuses to switch to WAL while another statement of the connection
        // is still reading.
        version.run();
        if (format != 0 && format != kFormat) {
            error = QStringLiteral("the journal %1 was written by another version of the program").arg(db->path);
            return nullptr;
        }
        // A new database reports 0. The number is written after the tables, so a schema that
        // failed halfway still reads as 0 and is run again at the next open. The 1 written here
        // must agree with kFormat.
        if (format == 0) {
            db->exec(kSchema);
            db->exec("PRAGMA user_version = 1");
        } else {
            db->exec("PRAGMA journal_mode = WAL");
        }
        // Commits go to the disk when the checkpoint copies them; the seal
        // asks for more.
        db->exec("PRAGMA synchronous = NORMAL");
        // Cuts the -wal file back to 4 MiB when it has grown beyond that and starts over.
        db->exec("PRAGMA journal_size_limit = 4194304");
    } catch (const FileException& e) {
        error = QStringLiteral("the journal %1 cannot be used: %2").arg(db->path, QString::fromUtf8(e.what()));
        return nullptr;
    }
    return db;
}

// Newest first, since ids only grow; actionsOf(), prune() and nextUndo() depend on that order. An
// unfinished batch whose lock is free stays in the result: its program ended before finish().
QList<BatchSummary> UndoJournal::rows(Database& db) const
{
    QList<BatchSummary> out;
    Database::Statement q(db,
        "SELECT id, " ZR_BATCH_COLUMNS ", bytes,"
        " (SELECT count(*) FROM entry e WHERE e.batch = b.id AND e.state <> 2)"
        " FROM batch b WHERE sealed = 1 ORDER BY id DESC");
    while (q.step()) {
        BatchSummary s;
        s.file = QString::number(q.integer(0));
        readBatchColumns(q, 1, s);
        s.bytes = q.integer(8);
        s.files = int(q.integer(9));
        // A batch still being written is not listed.
        if (!s.finished && running(m_folder, s.file))
            continue;
        out.append(s);
    }
    return out;
}

// Numbers run from 1 without a gap, entries with a problem included, so that batch `number` is at
// index number - 1. load() and the undo code index the list that way.
QList<BatchSummary> UndoJournal::list() const
{
    QList<BatchSummary> out;
    int number = 0;
    auto problem = [&](const QString& file, const QString& why) {
        BatchSummary s;
        s.number = ++number;
        s.file = file;
        s.problem = why;
        out.append(s);
    };
    QString error;
    const std::unique_ptr<Database> db = open(false, error);
    if (!error.isEmpty()) {
        problem(m_folder, error);
        return out;
    }
    if (db) {
        try {
            const QList<BatchSummary> all = rows(*db);
            // These point into `all`, hence the copy into `s` below: settleState() must not alter
            // what they refer to.
            const auto actions = actionsOf(all);
            for (const BatchSummary& f : all) {
                if (f.link.kind != BatchKind::Batch)
                    continue;
                BatchSummary s = f;
                settleState(s, actions.value(s.file));
                s.number = ++number;
                out.append(s);
            }
        } catch (const FileException& e) {
            problem(databasePath(), QStringLiteral("the journal cannot be read: ") + QString::fromUtf8(e.what()));
        }
    }
    const QStringList earlier = earlierFiles(m_folder);
    // Older than anything in the database, so they come last, and backwards to continue newest
    // first.
    for (auto it = earlier.crbegin(); it != earlier.crend(); ++it)
        problem(*it, QStringLiteral("written by an earlier version"));
    return out;
}

bool UndoJournal::load(int number, Batch& batch, QString& error) const
{
    // Lists anew, so a number holds only until another batch arrives: what was 1 is then 2. The id
    // in `file` does not shift.
    const QList<BatchSummary> batches = list();
    if (number < 1 || number > batches.size()) {
        batch = Batch();
        error = batches.isEmpty() ? QStringLiteral("there is nothing to undo")
                                  : QStringLiteral("there is no batch %1").arg(number);
        return false;
    }
    const BatchSummary& s = batches[number - 1];
    if (!s.problem.isEmpty()) {
        error = s.problem;
        return false;
    }
    return loadFile(s.file, batch, error);
}

// All or nothing: on failure `batch` is left empty and `error` says why. It takes a batch, an undo
// or a redo alike, finished or not.
bool UndoJournal::loadFile(const QString& file, Batch& batch, QString& error) const
{
    batch = Batch();
    const std::unique_ptr<Database> db = open(false, error);
    if (!db) {
        if (error.isEmpty())
            error = QStringLiteral("there is nothing to undo");
        return false;
    }
    try {
        Database::Statement head(*db, "SELECT " ZR_BATCH_COLUMNS " FROM batch WHERE id = ? AND sealed = 1");
        // Text that is no number gives 0, an id that AUTOINCREMENT does not hand out, so the query
        // simply finds no row.
        head.bind(1, file.toLongLong());
        if (!head.step()) {
            error = QStringLiteral("the batch is no longer in the journal");
            return false;
        }
        batch.file = file;
        batch.sequence = file.toInt();
        readBatchColumns(head, 0, batch);
        head.run();
        Database::Statement q(*db, "SELECT idx, state, image, after FROM entry WHERE batch = ? ORDER BY idx");
        q.bind(1, file.toLongLong());
        while (q.step()) {
            Entry e;
            const std::int64_t state = q.integer(1);
            // The idx values must run 0, 1, 2 without a gap, because markRestored() later
            // addresses rows by their position in `entries`. The state is checked before it is
            // cast, and both records must decode. A NULL `after` is allowed and leaves e.after at
            // its defaults.
            const bool ok = q.integer(0) == batch.entries.size() && state >= 0 && state <= 3
                && decodeImage(q.blob(2), e.before) && (q.isNull(3) || decodeState(q.blob(3), e.after));
            if (!ok) {
                error = QStringLiteral("the journal is damaged (batch %1, file %2)")
                            .arg(file)
                            .arg(batch.entries.size() + 1);
                batch = Batch();
                return false;
            }
            e.state = EntryState(state);
            batch.entries.append(std::move(e));
        }
    } catch (const FileException& e) {
        error = QStringLiteral("the journal cannot be read: ") + QString::fromUtf8(e.what());
        batch = Batch();
        return false;
    }
    return true;
}

// Returns a writer that owns the connection and the lock, or null with `error` set. An empty link
// marks a batch the user ran.
std::unique_ptr<BatchWriter> UndoJournal::begin(const QString& operation, QString& error, const BatchLink& link)
{
    std::unique_ptr<Database> db = open(true, error);
    if (!db)
        return nullptr;
    int lockFd = -1;
    QString id;
    try {
        // The batch is not listed until sealed; one that never is (the
        // program ended while reading the files) is pruned, unless its
        // running file is locked: the row shows only with its lock held.
        db->transaction([&] {
            Database::Statement insert(
                *db, "INSERT INTO batch (kind, root, reverses, operation, started) VALUES (?, ?, ?, ?, ?)");
            insert.bind(1, std::int64_t(link.kind));
            // Stored as NULL, which idText() turns back into an empty string.
            if (link.root.isEmpty())
                insert.null(2);
            else
                insert.bind(2, link.root.toLongLong());
            if (link.reverses.isEmpty())
                insert.null(3);
            else
                insert.bind(3, link.reverses.toLongLong());
            insert.bind(4, operation).bind(5, QDateTime::currentMSecsSinceEpoch()).run();
            // The id is known only after the insert, and the running file is named after it. If
            // that file cannot be opened, the exception rolls the row back.
            id = QString::number(sqlite3_last_insert_rowid(db->db));
            lockFd = ::open(
                nativePath(runningFile(m_folder, id)).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (lockFd < 0)
                throw FileException::fromErrno(runningFile(m_folder, id), errno);
            ::flock(lockFd, LOCK_EX);
        });
        // Undos and redos are not noted. discard() takes the id out again.
        if (link.kind == BatchKind::Batch)
            m_begun << id;
        return std::unique_ptr<BatchWriter>(new BatchWriter(*this, std::move(db), id, lockFd));
    } catch (const FileException& e) {
        error = QString::fromUtf8(e.what());
        // Reached with an open lock when the commit failed after it was taken. The row is gone
        // then, so its running file has to go too.
        if (lockFd >= 0) {
            ::unlink(nativePath(runningFile(m_folder, id)).constData());
            ::close(lockFd);
        }
        return nullptr;
    }
}

// `indices` are positions in Batch::entries, equal to idx. They are marked in one transaction, all
// or none, and later undos pass over them.
void UndoJournal::markRestored(const QString& file, const QList<int>& indices)
{
    if (indices.isEmpty())
        return;
    QString error;
    const std::unique_ptr<Database> db = open(false, error);
    if (!db)
        return;
    try {
        db->transaction([&] {
            Database::Statement mark(*db, "UPDATE entry SET state = 3 WHERE batch = ? AND idx = ?");
            for (const int i : indices)
                mark.bind(1, file.toLongLong()).bind(2, std::int64_t(i)).run();
        });
    } catch (const FileException&) {
        // Left unmarked: the next undo finds these files back as they were.
    }
}

// `keep` is the batch, undo or redo that just ended and survives whatever the limits say. The work
// is one write transaction, and begin() inserts and locks within one too, so no batch can appear
// here whose lock is not yet held.
void UndoJournal::prune(const QString& keep)
{
    QString error;
    const std::unique_ptr<Database> db = open(false, error);
    if (!db)
        return;
    qsizetype count = 0; // batches kept
    try {
        db->transaction([&] {
            // Batches that never sealed (the program ended while it read the
            // files) and are not being written go.
            QStringList dropped;
            {
                Database::Statement q(*db, "SELECT id FROM batch WHERE sealed = 0");
                while (q.step()) {
                    const QString id = QString::number(q.integer(0));
                    if (id != keep && !running(m_folder, id))
                        dropped << id;
                }
            }
            const QList<BatchSummary> all = rows(*db);
            const auto actions = actionsOf(all);
            // When `keep` is an undo or redo, the group to hold on to is that of its batch: for
            // undo 9 of batch 5 this becomes 5.
            QString keepRoot = keep;
            for (const BatchSummary& f : all)
                if (f.file == keep && f.link.kind != BatchKind::Batch)
                    keepRoot = f.link.root;
            // Groups, newest first: a batch with the undos and redos its next
            // undo and redo need.
            struct Group {
                // These go together or stay together, as an undo or redo is of no use without its
                // batch.
                QStringList ids;
                std::int64_t bytes = 0;
                bool keep = false;
            };
            QList<Group> groups;
            QSet<QString> roots;
            for (const BatchSummary& f : all) {
                if (f.link.kind != BatchKind::Batch)
                    continue;
                Group g;
                g.ids << f.file;
                g.bytes = f.bytes;
                g.keep = f.file == keepRoot;
                roots.insert(f.file);
                const QList<const BatchSummary*> own = actions.value(f.file);
                // Undos and redos before the last two runs (the last one and
                // the one it reverses) are no longer needed.
                qsizetype firstNeeded = own.size();
                // The same two runs that settleState() looks at, so the two must agree. With undo
                // 6, redo 7, undo 8, firstNeeded goes from 3 to 2 past the undo and to 1 past the
                // redo: 6 is dropped, 7 and 8 stay.
                if (!own.isEmpty()) {
                    const BatchKind kind = own.last()->link.kind;
                    while (firstNeeded > 0 && own[firstNeeded - 1]->link.kind == kind)
                        --firstNeeded;
                    while (firstNeeded > 0 && own[firstNeeded - 1]->link.kind != kind)
                        --firstNeeded;
                }
                for (qsizetype i = 0; i < own.size(); ++i) {
                    // An action dropped here does not count towards the group's bytes, so it
                    // cannot push out an older batch.
                    if (i < firstNeeded && own[i]->file != keep) {
                        dropped << own[i]->file;
                    } else {
                        g.ids << own[i]->file;
                        g.bytes += own[i]->bytes;
                    }
                }
                groups.append(g);
            }
            // Undos and redos whose batch is not among those listed belong to no group, so the
            // loop above did not meet them.
            for (const BatchSummary& f : all)
                if (f.link.kind != BatchKind::Batch && !roots.contains(f.link.root) && f.file != keep)
                    dropped << f.file;
            std::int64_t total = 0;
            for (const Group& g : std::as_const(groups))
                total += g.bytes;
            count = groups.size();
            // From the oldest group on, until both count and bytes fit. With a limit of 100 and
            // groups of 60, 30 and 30 bytes, newest first, the total of 120 drops the last one; at
            // 90 the others stay. A kept group is passed over but still counts.
            for (qsizetype i = groups.size(); i-- > 0;) {
                const Group& g = groups[i];
                if (g.keep || (count <= kKeptBatches && total <= m_limit))
                    continue;
                dropped += g.ids;
                --count;
                total -= g.bytes;
            }
            Database::Statement dropEntries(*db, "DELETE FROM entry WHERE batch = ?");
            Database::Statement dropBatch(*db, "DELETE FROM batch WHERE id = ?");
            // The schema ties entries to batches by number only, so both deletes are needed for
            // each id.
            for (const QString& id : std::as_const(dropped)) {
                dropEntries.bind(1, id.toLongLong()).run();
                dropBatch.bind(1, id.toLongLong()).run();
                ::unlink(nativePath(runningFile(m_folder, id)).constData());
            }
        });
        // Runs after the commit, when the deleted pages are free, and hands them back to the file
        // system.
        db->exec("PRAGMA incremental_vacuum");
        // Journals of earlier versions go once as many newer batches are kept.
        if (count >= kKeptBatches) {
            for (const QString& f : earlierFiles(m_folder))
                if (untrustedFile(f).isEmpty())
                    ::unlink(nativePath(f).constData());
        }
    } catch (const FileException&) {
        // (The next batch prunes.)
    }
}

// The working folder is noted at the start, so relative paths given later mean the same even if
// the program changes folder meanwhile.
BatchWriter::BatchWriter(UndoJournal& journal, std::unique_ptr<Database> db, QString id, int lockFd)
    : m_journal(journal)
    , m_db(std::move(db))
    , m_id(std::move(id))
    , m_lockFd(lockFd)
    , m_cwd(QDir::currentPath())
{
}

BatchWriter::~BatchWriter()
{
    // A writer dropped early still ends in order: finish() closes a sealed batch and discards an
    // unsealed one. Exceptions stop here, since one that left a destructor would end the program.
    if (!m_done) {
        try {
            finish();
        } catch (...) {
        }
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void BatchWriter::insertImages()
{
    if (m_images.empty())
        return;
    // m_count includes the waiting images, so the first of them has index m_count minus their
    // number: with 300 added and 44 waiting, that is 256. The lists are cleared only after the
    // commit; on an exception the callers discard the batch.
    m_db->transaction([&] {
        Database::Statement insert(*m_db, "INSERT INTO entry (batch, idx, image) VALUES (?, ?, ?)");
        for (std::size_t k = 0; k < m_images.size(); ++k)
            insert.bind(1, m_id.toLongLong())
                .bind(2, std::int64_t(m_count - m_images.size() + k))
                .bind(3, m_images[k])
                .run();
    });
    m_images.clear();
    m_imageBytes = 0;
}

// The order of calls sets the index that end() uses later. False means that the batch outgrew the
// journal's limit and was discarded; a failed write discards it too, then throws.
bool BatchWriter::add(const FileImage& image)
{
    FileImage absolute;
    const FileImage* im = &image;
    // Only a relative path costs a copy of the image. commonFolder() needs absolute paths as well.
    if (!image.path.startsWith(QLatin1Char('/'))) {
        absolute = image;
        absolute.path = absolutePath(image.path, m_cwd);
        im = &absolute;
    }
    const QByteArray record = encodeImage(*im);
    m_folder = commonFolder(m_folder, folderOfPath(im->path));
    // Runs over the whole batch, unlike m_imageBytes, which starts again with each lot. A record
    // of 200 bytes counts as 264. seal() stores the sum, and prune() weighs the batch by it.
    m_bytes += record.size() + 64;
    if (m_bytes > m_journal.limitBytes()) {
        discard();
        return false;
    }
    m_imageBytes += record.size();
    m_images.push_back(record);
    ++m_count;
    // The images go in a few hundred at a time, each lot a short
    // transaction: another program's batch does not wait for this one's
    // reading.
    if (m_images.size() >= kEndsPerCommit || m_imageBytes >= kEndBytesPerCommit) {
        try {
            insertImages();
        } catch (const FileException&) {
            discard();
            throw;
        }
    }
    return true;
}

void BatchWriter::seal()
{
    try {
        // The last lot goes in before the switch to FULL, so just the sealing commit waits for the
        // disk. Syncing the write-ahead log there covers the earlier commits in the same log.
        insertImages();
        // On the disk, with every image before it, before the first file
        // changes.
        m_db->exec("PRAGMA synchronous = FULL");
        Database::Statement update(*m_db, "UPDATE batch SET sealed = 1, folder = ?, bytes = ? WHERE id = ?");
        update.bind(1, nativePath(m_folder)).bind(2, m_bytes).bind(3, m_id.toLongLong()).run();
        // No row changed means that the batch is gone from the table. That has to count as a
        // failure, or files would change with nothing to undo them by.
        if (sqlite3_changes(m_db->db) != 1)
            throw FileException(FileCause::Generic, 0, m_db->path);
        // The ends of files need not wait for the disk: should the machine
        // go down first, the undo looks at the files themselves.
        m_db->exec("PRAGMA synchronous = NORMAL");
    } catch (const FileException&) {
        discard();
        throw;
    }
    // Set last: until then end() ignores its calls and finish() discards the batch.
    m_sealed = true;
}

// `index` is the image's position in the order of add(). A null `changed` says that the file was
// left as it was; `now` commits at once instead of waiting for a full lot. Calls after a failed
// flush() have no effect.
void BatchWriter::end(int index, const FileState* changed, bool now)
{
    if (m_broken || !m_sealed)
        return;
    End e { index, int(changed ? EntryState::Changed : EntryState::Unchanged), {} };
    if (changed) {
        // createdFolders is tested as well as the path, since an undo removes these folders by
        // name and may run in another working folder. The state is copied only when something in
        // it is relative.
        if (!changed->path.startsWith(QLatin1Char('/'))
            || std::any_of(changed->createdFolders.cbegin(), changed->createdFolders.cend(),
                [](const QString& f) { return !f.startsWith(QLatin1Char('/')); })) {
            FileState copy = *changed;
            copy.path = absolutePath(copy.path, m_cwd);
            for (QString& f : copy.createdFolders)
                f = absolutePath(f, m_cwd);
            e.record = encodeState(copy);
        } else {
            e.record = encodeState(*changed);
        }
    }
    m_endBytes += e.record.size();
    m_ends.push_back(std::move(e));
    if (now || m_ends.size() >= kEndsPerCommit || m_endBytes >= kEndBytesPerCommit)
        flush();
}

void BatchWriter::flush()
{
    if (m_broken || m_ends.empty())
        return;
    try {
        m_db->transaction([&] {
            Database::Statement update(*m_db, "UPDATE entry SET state = ?, after = ? WHERE batch = ? AND idx = ?");
            for (const End& e : m_ends) {
                update.bind(1, std::int64_t(e.state));
                // An unchanged file has an empty record, stored as NULL, and loadFile() then skips
                // decoding it.
                if (e.record.isEmpty())
                    update.null(2);
                else
                    update.bind(2, e.record);
                update.bind(3, m_id.toLongLong()).bind(4, std::int64_t(e.index)).run();
            }
        });
    } catch (const FileException&) {
        // The journal's disk is full, say: the images are safe already,
        // the entries stay pending, and an undo looks at the files.
        m_broken = true;
        // Dropped, as later calls return early once m_broken is set. finish() then leaves the
        // batch unfinished, so it is listed as interrupted.
        m_ends.clear();
        throw;
    }
    m_ends.clear();
    m_endBytes = 0;
}

void BatchWriter::finish()
{
    if (m_done)
        return;
    // Without a seal no file may have changed yet, so there is nothing to keep.
    if (!m_sealed) {
        discard();
        return;
    }
    // Set before the steps that can fail, so the destructor does not run them again.
    m_done = true;
    if (!m_broken) {
        try {
            // The waiting ends go in before the batch is marked finished, so a finished batch has
            // all its recorded ends on file.
            flush();
            Database::Statement done(*m_db, "UPDATE batch SET finished = 1 WHERE id = ?");
            done.bind(1, m_id.toLongLong()).run();
        } catch (const FileException&) {
            m_broken = true;
        }
    }
    ::unlink(nativePath(runningFile(m_journal.folder(), m_id)).constData());
    // The lock goes after the row is marked finished. Released earlier, it would let list() show
    // the batch as interrupted for a moment.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    // Keeps the destructor from closing the same number again, which may belong to another file by
    // then.
    m_lockFd = -1;
    // The writer's own connection is closed first, as prune() opens another.
    m_db.reset();
    m_journal.prune(m_id);
}

// Ends the writer for good: a finish() after it returns at once, so callers may discard and then
// finish.
void BatchWriter::discard()
{
    m_done = true;
    if (m_db) {
        const std::int64_t id = m_id.toLongLong();
        try {
            // Entries go first. Should the second delete fail, the row left behind is still
            // unsealed, and prune() removes it.
            Database::Statement(*m_db, "DELETE FROM entry WHERE batch = ?").bind(1, id).run();
            Database::Statement(*m_db, "DELETE FROM batch WHERE id = ?").bind(1, id).run();
        } catch (const FileException&) {
            // (Pruned later: a batch never sealed is not listed.)
        }
        m_db.reset();
    }
    m_images.clear();
    // The id was noted for a batch the user ran; for an undo or redo this finds nothing.
    m_journal.m_begun.removeAll(m_id);
    ::unlink(nativePath(runningFile(m_journal.folder(), m_id)).constData());
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    m_ends.clear();
}

} // namespace zr::journal
