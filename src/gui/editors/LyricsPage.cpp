/*
 * Shows the lyrics of one or several files and writes back what was typed. showFiles first flushes
 * pending text to the files shown so far, then reads the new ones and compares them. Two flags
 * tell typed text from loaded text: the document's modified state marks text still to be written,
 * and m_edited records that the user has typed since the last fill. writeTags and removeTags
 * instead pass a command to the batch runner.
 */
#include "LyricsPage.h"

#include "commands/RemoveTags.h"
#include "commands/WriteTags.h"
#include "platform/FileException.h"
#include "tags/ErrorStatus.h"
#include "tags/Pictures.h"
#include "ShownRows.h"
#include "TagEditorFields.h"
#include "workspace/Workspace.h"

#include <cerrno>

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zr::gui {

LyricsPage::LyricsPage(Workspace& workspace, BatchRunner runBatch, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_runBatch(std::move(runBatch))
    , m_text(new QPlainTextEdit(this))
    , m_problem(new QLabel(this))
    , m_count(new QLabel(this))
{
    m_text->setObjectName(QStringLiteral("lyricsText"));
    m_text->setPlaceholderText(QStringLiteral("Lyrics"));
    m_text->setAccessibleName(QStringLiteral("Lyrics"));
    m_text->setTabChangesFocus(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_problem->setObjectName(QStringLiteral("lyricsProblem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    m_count->setObjectName(QStringLiteral("lyricsCount"));
    m_count->hide();
    // Text set by the program is kept out through m_filling. The first real edit also restores the
    // plain placeholder, so a box the user has emptied no longer claims different values.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || m_edited)
            return;
        m_edited = true;
        m_text->setPlaceholderText(QStringLiteral("Lyrics"));
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_count);
    layout->addWidget(m_problem);
}

QString LyricsPage::lyrics() const
{
    return m_text->toPlainText();
}

// setPlainText emits textChanged at once, so the flag around it keeps loaded text from counting as
// typed. Clearing the modified state means there is nothing to flush until the user types.
void LyricsPage::setLyrics(const QString& text)
{
    m_filling = true;
    m_text->setPlainText(text);
    m_filling = false;
    m_text->document()->setModified(false);
}

// Works on m_paths, not on the current selection, so it has to run before m_paths is replaced.
void LyricsPage::writePendingLyrics()
{
    if (m_paths.isEmpty() || !m_text->document()->isModified())
        return;
    // Cleared before the write, so a listener that calls back during filesChanged finds nothing
    // pending. Without a preference callback, times are not preserved.
    m_text->document()->setModified(false);
    const bool preserve = m_preserveTimes && m_preserveTimes();
    if (m_paths.size() > 1) {
        // Typed for several files: into all of them, as one batch over
        // their rows (the selection may have moved on by now).
        if (!m_edited)
            return;
        // Rows are looked up by path because the list may have changed since the files were shown.
        // If none is selected, nothing is written, but filesChanged is still emitted.
        FileList& list = m_workspace.list(ListKind::V2);
        RowSelection rows;
        rows.reset(list.rowCount());
        for (const QString& path : m_paths)
            rows.setSelected(list.FindRowByPath(path), true);
        if (rows.any()) {
            WriteTagsRequest request;
            request.part = TagPart::Lyrics;
            request.lyrics = lyrics();
            request.preserveTimes = preserve;
            withSelection(list, rows, [&] { WriteTags(m_workspace, request); });
        }
        emit filesChanged();
        return;
    }
    const QString path = m_paths.front();
    CErrorStatus status;
    // A failure becomes a status instead of leaving this method; after a success the status keeps
    // its default value and goes into the rows as well.
    try {
        WriteLyricsToFile(m_workspace, path, lyrics(), preserve);
    } catch (const FileException& e) {
        status = CErrorStatus::fromException(e);
    } catch (const std::bad_alloc&) {
        status = CErrorStatus(ENOMEM, int(FileCause::Generic));
    }
    // The file's rows in both lists show what it holds now, or why it
    // could not be written.
    for (ListKind kind : { ListKind::V2, ListKind::V1 }) {
        FileList& list = m_workspace.list(kind);
        const int row = list.FindRowByPath(path);
        if (row < 0)
            continue;
        try {
            list.RefreshItem(row);
        } catch (const FileException&) {
        }
        // Assigned after the refresh and even when that failed, so the row ends up with the
        // outcome of the write.
        list.fileAt(row).status = status;
    }
    emit filesChanged();
}

void LyricsPage::showFile(const QString& path)
{
    showFiles(path.isEmpty() ? QStringList() : QStringList { path });
}

void LyricsPage::showFiles(const QStringList& paths)
{
    // The same files again (after a command): what was typed stays.
    if (paths == m_paths && m_text->document()->isModified())
        return;
    // For the same paths with nothing typed, the files are simply read again, which picks up what
    // a command changed.
    if (paths != m_paths)
        writePendingLyrics();
    m_paths = paths;
    QString text;
    QString problem;
    bool differ = false;
    // The lyrics of the files, until one differs or cannot be read (then
    // they count as different: nothing is written over them unasked).
    for (int i = 0; i < paths.size() && !differ; ++i) {
        // With 201 files holding equal lyrics, indices 0 to 199 are read and index 200 makes the
        // result different; with 200 files all are compared.
        if (i >= kMostCompared) {
            differ = true;
            break;
        }
        try {
            const QString lyrics = readLyrics(paths[i]);
            if (i == 0)
                text = lyrics;
            else if (lyrics != text)
                differ = true;
        } catch (const FileException& e) {
            // The reason is shown only for a single file; among several, an unreadable one ends
            // the comparison as different.
            if (paths.size() == 1)
                problem = CErrorStatus::fromException(e).GetStatusText();
            differ = paths.size() > 1;
        }
    }
    m_differ = differ;
    m_edited = false;
    // Differing files leave the box empty. That emptiness is not an edit, so it is not written
    // over their lyrics.
    setLyrics(differ ? QString() : text);
    m_text->setPlaceholderText(differ ? QString::fromLatin1(kDifferentValues) : QStringLiteral("Lyrics"));
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    m_count->setText(paths.size() > 1
            ? QStringLiteral("%1 files selected: what you type here replaces the lyrics of all of them.")
                  .arg(paths.size())
            : QString());
    m_count->setVisible(paths.size() > 1);
}

// A single file's text is written even if untouched. For several files m_edited decides, so typing
// and then deleting everything still counts as a wish for blank lyrics.
void LyricsPage::writeTags(bool preserveTimes)
{
    // Several files shown: only lyrics the user typed are written.
    if (m_paths.size() > 1 && !m_edited)
        return;
    WriteTagsRequest request;
    request.part = TagPart::Lyrics;
    request.lyrics = lyrics();
    request.preserveTimes = preserveTimes;
    // Written now: moving on does not write it again.
    m_text->document()->setModified(false);
    // The job refers to locals, here and in removeTags, so the runner has to call it before
    // returning.
    m_runBatch([&] { WriteTags(m_workspace, request); });
}

void LyricsPage::removeTags(bool preserveTimes)
{
    m_runBatch([&] { RemoveTags(m_workspace, TagPart::Lyrics, preserveTimes); });
}

} // namespace zr::gui
