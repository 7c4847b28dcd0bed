#include "LyricsPage.h"

#include "commands/RemoveTags.h"
#include "commands/WriteTags.h"
#include "platform/FileException.h"
#include "tags/ErrorStatus.h"
#include "tags/Pictures.h"
#include "workspace/Workspace.h"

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

void LyricsPage::showFile(const QString& path)
{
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
