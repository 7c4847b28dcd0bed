#include "journal/BatchRecording.h"

#include "platform/ChangeNotes.h"
#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/InOrder.h"
#include "tags/SessionHandoff.h"


#include <algorithm>
#include <atomic>
#include <utility>
#include <sys/resource.h>

namespace zr::journal {

namespace {

QString mib(std::int64_t bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// Asks for the cache lines of [data, data + bytes) to be fetched.
void prefetchLines(const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const char*>(data);
    for (std::size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(p + at);
}

} // namespace

// How many more files may be kept open: the soft limit is raised towards the
// hard one for the batch's files, leaving room for everything else.
int openFileRoom(int wanted)
{
    // Past this many a session opens its file again (the kernel's memory
    // for open files stays small for a library of a million files).
    constexpr int kMostKept = 16384;
    wanted = std::min(wanted, kMostKept);
    constexpr rlim_t kSpare = 256;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    const rlim_t want = rlim_t(wanted) + 4 * kSpare;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < want) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? want : std::min(want, limit.rlim_max);
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    // Open files of the program itself are counted roughly by the spare.
    return limit.rlim_cur > 2 * kSpare ? int(std::min<rlim_t>(limit.rlim_cur - 2 * kSpare, rlim_t(wanted))) : 0;
}

QString BatchRecording::tooLargeText(std::int64_t bytes, std::int64_t limit)
{
    return QStringLiteral("The tags this batch changes need more than %1 MiB in the undo journal (the limit is %2 MiB).\n"
                          "Run it without undo?")
        .arg(mib(bytes), mib(limit));
}

QString BatchRecording::cannotWriteText(const QString& reason)
{
    return QStringLiteral("The undo journal cannot be written: %1\nRun the batch without undo?").arg(reason);
}

// The most bytes of the files read before the batch that are kept for their
// sessions; past it a session reads its file again, through the file the
// pre-pass opened (one read). Measured over 5,000 files, one read per file
// costs less than the memory (page faults) of keeping every file's bytes.
constexpr std::int64_t kHandoffBudget = 1 << 20;

// Fewer files than this are not worth a second thread.
constexpr qsizetype kSpreadFrom = 32;

std::unique_ptr<BatchRecording> BatchRecording::start(UndoJournal& journal, const QString& operation, bool content,
    const QList<Target>& targets, FrontEnd& frontEnd, Outcome& outcome, const BatchLink& link)
{
    auto ask = [&](const QString& text) {
        outcome = frontEnd.prompt(text, PromptButtons::YesNo) ? Outcome::WithoutUndo : Outcome::Declined;
        return nullptr;
    };
    QString error;
    std::unique_ptr<BatchWriter> writer = journal.begin(operation, error, link);
    if (!writer)
        return ask(cannotWriteText(error));
    std::unique_ptr<BatchRecording> rec(new BatchRecording);
    rec->m_known.resize(std::size_t(targets.size()));
    std::int64_t kept = 0;
    const int maxOpen = content ? openFileRoom(int(targets.size())) : 0;
    // The caller's open file and bytes of each target, or its open file
    // alone, where it has them. The files the caller keeps open count
    // against the room.
    std::vector<handoff::Before*> knowns(std::size_t(targets.size()), nullptr);
    std::vector<char> opens(std::size_t(targets.size()), 0);
    int openFiles = 0;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const Target& t = targets[i];
        if (t.known && t.known->file.isOpen() && t.known->path == t.path) {
            knowns[std::size_t(i)] = t.known;
            ++openFiles;
        } else if (t.open && t.open->isOpen()) {
            opens[std::size_t(i)] = 1;
            ++openFiles;
        }
    }
    auto unreadable = [content](const QString& path) {
        FileImage image;
        image.path = path;
        image.content = content;
        image.present = false;
        return image;
    };
    // The image of a file the caller read, made from its bytes as they are
    // (nothing is opened, read or copied), or of a file the caller opened,
    // read through its open file (which its session takes over): on any
    // thread.
    auto fromCaller = [&](int i) noexcept {
        const Target& t = targets[i];
        handoff::Before* known = knowns[std::size_t(i)];
        if (!known && !opens[std::size_t(i)])
            return;
        Known& k = rec->m_known[std::size_t(i)];
        try {
            if (known) {
                k.image = captureImage(known->file, content, t.framePosition, nullptr, content ? known : nullptr);
                k.read = known;
            } else {
                k.own = std::make_unique<handoff::Before>();
                handoff::Before& read = *k.own;
                File file = std::move(*t.open);
                k.image = captureImage(file, content, t.framePosition, &read);
                read.file = std::move(file);
                k.read = &read;
            }
        } catch (...) {
            // Unreadable now: the command will fail on it as well.
            k.image = unreadable(t.path);
        }
    };
    // Any other file is read here, one after another (the open files are
    // counted), and each image goes to the journal in order.
    bool tooLarge = false;
    // Past a budget the bytes read here are not kept (the session reads
    // again).
    auto keepWithinBudget = [&](handoff::Before& read) {
        kept += read.head.size() + read.tail.size();
        if (kept > kHandoffBudget) {
            read.head.clear();
            read.tail.clear();
            read.hasBytes = false;
        }
    };
    // `made`: the record of the file's image, packed where the image was
    // made (null: packed here).
    int recorded = 0;
    auto record = [&](int i, const char* made, qsizetype madeBytes) {
        const Target& t = targets[i];
        Known& k = rec->m_known[std::size_t(i)];
        // The window stays responsive while the files are read (the front
        // end handles events every few dozen milliseconds).
        if (targets.size() > 1)
            frontEnd.pumpAndCheckCancel();
        if (opens[std::size_t(i)] && k.read) {
            keepWithinBudget(*k.read);
        } else if (!knowns[std::size_t(i)] && !opens[std::size_t(i)]) {
            FileImage image;
            try {
                // Opened for writing when it will be written (and there is
                // room for one more open file): its session takes the open
                // file over.
                k.own = std::make_unique<handoff::Before>();
                handoff::Before& read = *k.own;
                File file;
                bool writable = false;
                if (openFiles < maxOpen) {
                    try {
                        file = File(t.path, File::Mode::ReadWrite);
                        writable = true;
                    } catch (const FileException&) {
                        // Read only, or not a regular file: its session decides.
                    }
                }
                if (!writable)
                    file = File(t.path, File::Mode::Read);
                image = captureImage(file, content, t.framePosition, &read);
                if (writable) {
                    read.file = std::move(file);
                    ++openFiles;
                }
                keepWithinBudget(read);
                k.read = &read;
            } catch (const FileException&) {
                // Unreadable now: the command will fail on it as well.
                image = unreadable(t.path);
            }
            k.image = std::move(image);
        }
        const bool added = made ? writer->addPacked(made, madeBytes, k.image.path) : writer->add(k.image);
        k.image.head.clear();
        k.image.tail.clear();
        ++recorded; // (its bytes are counted when it does not fit)
        if (!added) {
            tooLarge = true;
            return false;
        }
        return true;
    };
    // The images of the files the caller read or opened are made and packed
    // into records on any thread, a chunk of files at a time, into buffers
    // that are used again (the bytes are still at hand in the thread's
    // cache); the calling thread appends the records in order, and reads
    // and packs any other file itself.
    constexpr int kChunk = 64;
    struct Packed {
        QByteArray records;
        // The record of the chunk's file j: [at[j], at[j + 1]) (empty: none).
        std::array<qsizetype, kChunk + 1> at {};
    };
    const int count = int(targets.size());
    std::vector<std::unique_ptr<Packed>> packed(std::size_t((count + kChunk - 1) / kChunk));
    std::vector<std::unique_ptr<Packed>> spare;
    std::mutex spareLock;
    auto packChunk = [&](int c) noexcept {
        const int first = c * kChunk;
        const int last = std::min(first + kChunk, count);
        // The load made these files' bytes on other threads a while ago:
        // asking for all of a chunk's at once lets the memory fetch them side
        // by side instead of one miss after another (a fifth of the pass).
        for (int i = first; i < last; ++i) {
            if (const handoff::Before* known = knowns[std::size_t(i)])
                prefetchLines(known, sizeof(handoff::Before));
        }
        for (int i = first; i < last; ++i) {
            if (const handoff::Before* known = knowns[std::size_t(i)]) {
                prefetchLines(known->file.path().constData(), 64);
                prefetchLines(known->head.constData(), 64);
                prefetchLines(known->tail.constData(), known->tail.size());
            }
        }
        for (int i = first; i < last; ++i)
            fromCaller(i);
        std::unique_ptr<Packed> p;
        {
            const std::lock_guard<std::mutex> lock(spareLock);
            if (!spare.empty()) {
                p = std::move(spare.back());
                spare.pop_back();
            }
        }
        try {
            if (!p)
                p = std::make_unique<Packed>();
            p->records.resize(0);
            // Each path as what it shares with the one before it, when
            // that is packed here too.
            const QString* previous = nullptr;
            for (int i = first; i < last; ++i) {
                p->at[std::size_t(i - first)] = p->records.size();
                if (knowns[std::size_t(i)] || opens[std::size_t(i)]) {
                    const FileImage& image = rec->m_known[std::size_t(i)].image;
                    BatchWriter::packImage(p->records, image, previous);
                    previous = &image.path;
                } else {
                    previous = nullptr;
                }
            }
            p->at[std::size_t(last - first)] = p->records.size();
        } catch (...) {
            // (Out of memory:) the calling thread packs them.
            p.reset();
        }
        packed[std::size_t(c)] = std::move(p);
    };
    auto recordChunk = [&](int c) {
        std::unique_ptr<Packed> p = std::move(packed[std::size_t(c)]);
        const int first = c * kChunk;
        const int last = std::min(first + kChunk, count);
        bool more = true;
        for (int i = first; i < last && more; ++i) {
            const qsizetype from = p ? p->at[std::size_t(i - first)] : 0;
            const qsizetype to = p ? p->at[std::size_t(i - first + 1)] : 0;
            more = record(i, to > from ? p->records.constData() + from : nullptr, to - from);
        }
        if (p) {
            const std::lock_guard<std::mutex> lock(spareLock);
            spare.push_back(std::move(p));
        }
        return more;
    };
    const int helpers = targets.size() >= kSpreadFrom && openFiles > 0 ? helperThreads() : 0;
    try {
        runInOrder(int(packed.size()), helpers, packChunk, recordChunk);
        if (!tooLarge)
            writer->seal();
    } catch (const FileException& e) {
        // The journal's file met a full disk (or another failure) while the
        // images went in or were flushed.
        writer->discard();
        return ask(cannotWriteText(QString::fromUtf8(e.what())));
    }
    if (tooLarge) {
        // Count the rest without keeping it, to say how much it would take.
        std::int64_t bytes = writer->bytes();
        for (qsizetype i = recorded; i < targets.size(); ++i) {
            try {
                bytes += captureImage(targets[i].path, content, targets[i].framePosition).journalBytes();
            } catch (const FileException&) {
            }
        }
        return ask(tooLargeText(bytes, journal.limitBytes()));
    }
    rec->m_file = writer->file();
    rec->m_writer = std::move(writer);
    outcome = Outcome::Recording;
    return rec;
}

BatchRecording::~BatchRecording()
{
    // A file whose work ended by an exception leaves nothing of this
    // recording installed on the thread.
    m_step.reset();
    finish();
}

BatchRecording::Step::Step(BatchRecording& recording, int index)
    : m_recording(recording)
    , m_index(index)
{
    if (index < 0 || index >= int(recording.m_known.size()))
        return;
    Known& k = recording.m_known[std::size_t(index)];
    m_sink = [&k](const QString& folder) { k.createdFolders << folder; };
    m_previousSink = changenotes::setFolderSink(&m_sink);
    if (k.image.present && k.read) {
        m_slot.before = k.read;
        m_slot.written = [this](const handoff::After& after) { m_written = after; };
        m_slot.rewritten = [this] { m_written.reset(); };
    }
    m_previousSlot = handoff::setSlot(&m_slot);
    m_installed = true;
}

BatchRecording::Step::~Step()
{
    uninstall();
}

void BatchRecording::Step::uninstall()
{
    if (!m_installed)
        return;
    m_installed = false;
    changenotes::setFolderSink(m_previousSink);
    handoff::setSlot(m_previousSlot);
}

void BatchRecording::Step::end(const QString& pathNow, bool onlySessions)
{
    uninstall();
    m_recording.settle(m_index, pathNow, onlySessions, std::move(m_written));
    m_written.reset();
}

void BatchRecording::beginFile(int index)
{
    m_step.reset();
    m_step = std::make_unique<Step>(*this, index);
}

void BatchRecording::endFile(int index, const QString& pathNow, bool onlySessions)
{
    std::unique_ptr<Step> step = std::move(m_step);
    if (step && step->index() == index)
        step->end(pathNow, onlySessions);
    else
        settle(index, pathNow, onlySessions, std::nullopt);
}

void BatchRecording::settle(
    int index, const QString& pathNow, bool onlySessions, std::optional<handoff::After> written)
{
    if (!m_writer || index < 0 || index >= int(m_known.size()))
        return;
    Known& k = m_known[std::size_t(index)];
    // What was read of the file is not needed any more.
    if (k.read)
        *k.read = handoff::Before();
    k.own.reset();
    k.read = nullptr;
    const FileImage& before = k.image;
    if (!before.present) {
        record(index, nullptr, false, false);
        return;
    }
    FileState state;
    state.path = pathNow;
    try {
        // The session's last write in place is what the batch left, when
        // nothing else touched the file: its status after that write (size,
        // modification and status-change time) is recorded. Should another
        // program change the file in the meantime, an undo finds it differs
        // and leaves it alone.
        if (written && onlySessions && written->path == pathNow && before.content) {
            state.size = written->status.identity.size;
            state.mtimeSec = written->status.identity.modified.tv_sec;
            state.mtimeNsec = written->status.identity.modified.tv_nsec;
            state.ctimeSec = written->status.statusChanged.tv_sec;
            state.ctimeNsec = written->status.statusChanged.tv_nsec;
            state.mode = written->status.mode;
        } else {
            state = statState(pathNow);
        }
        // What the session wrote, when nothing touched the file since: the
        // same size and times (status change included) as after its last write.
        const bool sameAsWritten = written && written->path == pathNow && state.size == written->status.identity.size
            && state.mtimeSec == written->status.identity.modified.tv_sec
            && state.mtimeNsec == written->status.identity.modified.tv_nsec
            && state.ctimeSec == written->status.statusChanged.tv_sec
            && state.ctimeNsec == written->status.statusChanged.tv_nsec;
        if (before.content)
            state = sameAsWritten ? writtenState(before, state, written->head, written->tail) : captureState(pathNow, before);
    } catch (const FileException&) {
        // Gone: recorded as changed, so an undo names it.
        state = FileState();
        state.path = pathNow;
    }
    state.createdFolders = k.createdFolders;
    // No write, rename or chmod leaves the status-change time as it was.
    const bool same = pathNow == before.path && state.size == before.size && state.mtimeSec == before.mtimeSec
        && state.mtimeNsec == before.mtimeNsec && state.ctimeSec == before.ctimeSec
        && state.ctimeNsec == before.ctimeNsec && k.createdFolders.isEmpty();
    // A file that moved is written at once: an undo could not find it
    // otherwise.
    const bool moved = pathNow != before.path;
    record(index, same ? nullptr : &state, moved, moved || !k.createdFolders.isEmpty());
}

namespace {

// Ends kept by a thread before they go to the writer.
constexpr qsizetype kEndsBlock = 16 << 10;

// A number for the calling thread, to pick its ends by.
unsigned threadNumber()
{
    static std::atomic<unsigned> next { 0 };
    thread_local const unsigned number = next++;
    return number;
}

} // namespace

void BatchRecording::record(int index, const FileState* changed, bool moved, bool now)
{
    Ends& ends = m_ends[threadNumber() % m_ends.size()];
    const std::lock_guard<std::mutex> lock(ends.lock);
    BatchWriter::packEnd(ends.records, index, changed, moved);
    if (now || ends.records.size() >= kEndsBlock)
        handOver(ends, now);
}

void BatchRecording::handOver(Ends& ends, bool now)
{
    if (ends.records.isEmpty())
        return;
    const std::lock_guard<std::mutex> lock(m_writing);
    try {
        // Other ends wait for the next write of the journal: when the
        // program dies before it, the undo looks at the file itself.
        m_writer->appendEnds(ends.records, now);
    } catch (const FileException& e) {
        // The journal's disk is full: the before-images are safe already;
        // the entries stay pending and an undo checks the files itself.
        // The batch says so when it ends.
        if (m_stopped.isEmpty())
            m_stopped = QString::fromUtf8(e.what());
    }
    ends.records.resize(0); // keeps its room
}

void BatchRecording::finish()
{
    if (m_writer) {
        for (Ends& ends : m_ends) {
            const std::lock_guard<std::mutex> lock(ends.lock);
            handOver(ends, false);
        }
        m_writer->finish();
        const std::lock_guard<std::mutex> lock(m_writing);
        if (m_stopped.isEmpty() && m_writer->broken())
            m_stopped = QStringLiteral("it could not be written");
        m_writer.reset();
    }
}

QString BatchRecording::stoppedText(const QString& reason)
{
    return QStringLiteral("The undo journal stopped in the middle of the batch (%1): undo will be incomplete for the "
                          "files changed after that.")
        .arg(reason);
}

} // namespace zr::journal
