#include "journal/BatchRecording.h"

#include "platform/ChangeNotes.h"
#include "platform/FileException.h"


namespace zr::journal {

namespace {

QString mib(std::int64_t bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

} // namespace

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

std::unique_ptr<BatchRecording> BatchRecording::start(UndoJournal& journal, const QString& operation, bool content,
    const QList<Target>& targets, FrontEnd& frontEnd, Outcome& outcome)
{
    auto ask = [&](const QString& text) {
        outcome = frontEnd.prompt(text, PromptButtons::YesNo) ? Outcome::WithoutUndo : Outcome::Declined;
        return nullptr;
    };
    QString error;
    std::unique_ptr<BatchWriter> writer = journal.begin(operation, error);
    if (!writer)
        return ask(cannotWriteText(error));
    std::unique_ptr<BatchRecording> rec(new BatchRecording);
    rec->m_known.reserve(targets.size());
    for (const Target& t : targets) {
        FileImage image;
        image.path = t.path;
        image.content = content;
        try {
            image = captureImage(t.path, content, t.framePosition);
        } catch (const FileException&) {
            // Unreadable now: the command will fail on it as well.
            image.present = false;
        }
        if (!writer->add(image)) {
            // Count the rest without keeping it, to say how much it would take.
            std::int64_t bytes = writer->bytes();
            for (qsizetype i = rec->m_known.size() + 1; i < targets.size(); ++i) {
                try {
                    bytes += captureImage(targets[i].path, content, targets[i].framePosition).journalBytes();
                } catch (const FileException&) {
                }
            }
            return ask(tooLargeText(bytes, journal.limitBytes()));
        }
        Known k;
        image.head.clear();
        image.tail.clear();
        k.image = std::move(image);
        rec->m_known.push_back(std::move(k));
    }
    try {
        writer->seal();
    } catch (const FileException& e) {
        writer->discard();
        return ask(cannotWriteText(QString::fromUtf8(e.what())));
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

void BatchRecording::beginFile(int index)
{
    m_current = index;
    if (index < 0 || index >= int(m_known.size()))
        return;
    m_sink = [this, index](const QString& folder) { m_known[std::size_t(index)].createdFolders << folder; };
    m_previousSink = changenotes::setFolderSink(&m_sink);
}

void BatchRecording::endFile(int index, const QString& pathNow)
{
    if (m_current == index && index >= 0 && index < int(m_known.size()))
        changenotes::setFolderSink(m_previousSink);
    m_current = -1;
    if (!m_writer || index < 0 || index >= int(m_known.size()))
        return;
    Known& k = m_known[std::size_t(index)];
    const FileImage& before = k.image;
    if (!before.present) {
        m_writer->unchanged(index);
        return;
    }
    FileState state;
    state.path = pathNow;
    try {
        state = before.content ? captureState(pathNow, before) : statState(pathNow);
    } catch (const FileException&) {
        // Gone: recorded as changed, so an undo names it.
        state.path = pathNow;
    }
    state.createdFolders = k.createdFolders;
    // No write, rename or chmod leaves the status-change time as it was.
    const bool same = pathNow == before.path && state.size == before.size && state.mtimeSec == before.mtimeSec
        && state.mtimeNsec == before.mtimeNsec && state.ctimeSec == before.ctimeSec
        && state.ctimeNsec == before.ctimeNsec && k.createdFolders.isEmpty();
    try {
        if (same)
            m_writer->unchanged(index);
        else
            m_writer->changed(index, state);
    } catch (const FileException&) {
        // The journal's disk is full: the before-images are safe already;
        // the entry stays pending and an undo checks the file itself.
    }
}

void BatchRecording::finish()
{
    if (m_writer) {
        m_writer->finish();
        m_writer.reset();
    }
}

} // namespace zr::journal
