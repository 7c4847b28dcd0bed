/*
 * Builds a read-only text box that fills the page and is reached through text().
 */
#include "EditorPages.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zr::gui {

LyricsPage::LyricsPage(QWidget* parent)
    : QWidget(parent)
    , m_text(new QPlainTextEdit(this))
{
    m_text->setReadOnly(true);
    m_text->setPlaceholderText(QStringLiteral("Lyrics"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_text);
}

} // namespace zr::gui
