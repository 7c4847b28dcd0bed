#include "LyricsPage.h"

#include "commands/RemoveTags.h"
#include "commands/WriteTags.h"
#include "platform/FileException.h"
#include "tags/ErrorStatus.h"
#include "tags/Pictures.h"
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
{
    m_text->setObjectName(QStringLiteral("lyricsText"));
    m_text->setPlaceholderText(QStringLiteral("Lyrics"));
    m_text->setAccessibleName(QStringLiteral("Lyrics"));
    m_text->setTabChangesFocus(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_problem->setObjectName(QStringLiteral("lyricsProblem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_problem);
}

QString LyricsPage::lyrics() const
{
    return m_text->toPlainText();
}

void LyricsPage::setLyrics(const QString& text)
{
    m_text->setPlainText(text);
    m_text->document()->setModified(false);
}

void LyricsPage::writePendingLyrics()
{
    if (m_path.isEmpty() || !m_text->document()->isModified())
        return;
    m_text->document()->setModified(false);
    const bool preserve = m_preserveTimes && m_preserveTimes();
    CErrorStatus status;
    try {
        WriteLyricsToFile(m_workspace, m_path, lyrics(), preserve);
    } catch (const FileException& e) {
        status = CErrorStatus::fromException(e);
    } catch (const std::bad_alloc&) {
        status = CErrorStatus(ENOMEM, int(FileCause::Generic));
    }
    // The file's rows in both lists show what it holds now, or why it
    // could not be written.
    for (ListKind kind : { ListKind::V2, ListKind::V1 }) {
        FileList& list = m_workspace.list(kind);
        const int row = list.FindRowByPath(m_path);
        if (row < 0)
            continue;
        try {
            list.RefreshItem(row);
        } catch (const FileException&) {
        }
        list.fileAt(row).status = status;
    }
    emit filesChanged();
}

void LyricsPage::showFile(const QString& path)
{
    if (path != m_path)
        writePendingLyrics();
    m_path = path;
    QString text;
    QString problem;
    if (!path.isEmpty()) {
        try {
            text = readLyrics(path);
        } catch (const FileException& e) {
            problem = CErrorStatus::fromException(e).GetStatusText();
        }
    }
    setLyrics(text);
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

void LyricsPage::writeTags(bool preserveTimes)
{
    WriteTagsRequest request;
    request.tab = 2;
    request.lyrics = lyrics();
    request.preserveTimes = preserveTimes;
    m_runBatch([&] { WriteTags(m_workspace, request); });
}

void LyricsPage::removeTags(bool preserveTimes)
{
    m_runBatch([&] { RemoveTags(m_workspace, 2, preserveTimes); });
}

} // namespace zr::gui
