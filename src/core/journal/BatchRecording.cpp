#include "journal/BatchRecording.h"

#include "platform/FileException.h"
#include "platform/InOrder.h"

#include <algorithm>

namespace zr::journal {

namespace {

QString mib(std::int64_t bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// Fewer files than this are not worth a second thread.
constexpr qsizetype kSpreadFrom = 32;

FileImage unreadable(const QString& path, bool content)
{
    FileImage image;
    image.path = path;
    image.content = content;
    image.present = false;
    return image;
}

} // namespace

QString BatchRecording::tooLargeText(std::int64_t bytes, std::int64_t limit)
{
    return QStringLiteral(
        "The tags this batch changes need more than %1 MiB in the undo journal (the limit is %2 MiB).\n"
        "Run it without undo?")
        .arg(mib(bytes), mib(limit));
}

QString BatchRecording::cannotWriteText(const QString& reason)
{
    return QStringLiteral("The undo journal cannot be written: %1\nRun the batch without undo?").arg(reason);
}

QString BatchRecording::stoppedText(const QString& reason)
{
    return QStringLiteral("The undo journal stopped in the middle of the batch (%1): undo will be incomplete for the "
                          "files changed after that.")
        .arg(reason);
}

std::unique_ptr<BatchRecording> BatchRecording::start(UndoJournal& journal, const QString& operation, bool content,
    const QList<Target>& targets, FrontEnd& frontEnd, Outcome& outcome, const BatchLink& link, bool keepsOtherFrames,
    int writtenVersion)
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
    const int count = int(targets.size());
    rec->m_images.resize(std::size_t(count));
    // The files are read on several threads (each into its own image) and
    // go to the journal in order on this one.
    auto capture = [&](int i) noexcept {
        const Target& t = targets[i];
        try {
            const FrameKeeping keeping { keepsOtherFrames, t.keptDigests, writtenVersion };
            rec->m_images[std::size_t(i)] = captureImage(t.path, content, t.framePosition, keeping);
        } catch (...) {
            // Unreadable now: the command will fail on it as well.
            rec->m_images[std::size_t(i)] = unreadable(t.path, content);
        }
    };
    bool tooLarge = false;
    int recorded = 0;
    auto record = [&](int i) {
        // The window stays responsive while the files are read.
        if (count > 1)
            frontEnd.pumpAndCheckCancel();
        FileImage& image = rec->m_images[std::size_t(i)];
        const bool added = writer->add(image);
        // Only what the end of the file is compared with is kept (and the
        // frames its sessions must keep).
        image.head = QByteArray();
        image.tail = QByteArray();
        ++recorded;
        tooLarge = !added;
        return added;
    };
    try {
        runInOrder(count, count >= kSpreadFrom ? helperThreads() : 0, capture, record);
        if (!tooLarge)
            writer->seal();
    } catch (const FileException& e) {
        // The journal met a full disk (or another failure) while the images
        // went in or were flushed: nothing of the batch is kept.
        writer->discard();
        return ask(cannotWriteText(QString::fromUtf8(e.what())));
    }
    if (tooLarge) {
        // Count the rest without keeping it, to say how much it would take.
        std::int64_t bytes = writer->bytes();
        for (int i = recorded; i < count; ++i) {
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
    finish();
}

std::optional<FileExpectation> BatchRecording::expectation(int index) const
{
    if (index < 0 || index >= int(m_images.size()) || !m_images[std::size_t(index)].present)
        return std::nullopt;
    const FileImage& i = m_images[std::size_t(index)];
    FileExpectation e;
    e.size = i.size;
    e.modified = { time_t(i.mtimeSec), long(i.mtimeNsec) };
    e.statusChanged = { time_t(i.ctimeSec), long(i.ctimeNsec) };
    for (const FrameRef& r : i.frameRefs)
        e.keptFrames.append({ r.length, r.digest });
    return e;
}

void BatchRecording::endFile(int index, const QString& pathNow, const QStringList& createdFolders)
{
    if (index < 0 || index >= int(m_images.size()))
        return;
    const FileImage& before = m_images[std::size_t(index)];
    std::optional<FileState> state;
    if (before.present) {
        try {
            state = before.content ? captureState(pathNow, before) : statState(pathNow);
        } catch (const FileException&) {
            // Gone: recorded as changed, so that an undo names it.
            state = FileState();
            state->path = pathNow;
        }
        state->createdFolders = createdFolders;
        // No write, rename or chmod leaves the status-change time as it was.
        const bool same = pathNow == before.path && state->size == before.size && state->mtimeSec == before.mtimeSec
            && state->mtimeNsec == before.mtimeNsec && state->ctimeSec == before.ctimeSec
            && state->ctimeNsec == before.ctimeNsec && createdFolders.isEmpty();
        if (same)
            state.reset();
    }
    // A file that moved is committed at once: an undo could not find it
    // otherwise.
    const bool now = pathNow != before.path || !createdFolders.isEmpty();
    const std::lock_guard<std::mutex> lock(m_writing);
    if (!m_writer)
        return;
    try {
        m_writer->end(index, state ? &*state : nullptr, now);
    } catch (const FileException& e) {
        // The journal's disk is full: the before-images are safe already;
        // the entries stay pending and an undo checks the files itself.
        // The batch says so when it ends.
        if (m_stopped.isEmpty())
            m_stopped = QString::fromUtf8(e.what());
    }
}

void BatchRecording::finish()
{
    const std::lock_guard<std::mutex> lock(m_writing);
    if (!m_writer)
        return;
    try {
        m_writer->flush();
    } catch (const FileException& e) {
        if (m_stopped.isEmpty())
            m_stopped = QString::fromUtf8(e.what());
    }
    m_writer->finish();
    if (m_stopped.isEmpty() && m_writer->broken())
        m_stopped = QStringLiteral("it could not be written");
    m_writer.reset();
}

} // namespace zr::journal
