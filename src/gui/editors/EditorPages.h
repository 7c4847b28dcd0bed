#pragma once

#include <QWidget>
#include <array>

class QPlainTextEdit;

namespace zr::gui {

// The lyrics page: the current file's unsynchronised lyrics (read-only until
// the lyrics editor is built).
class LyricsPage : public QWidget {
    Q_OBJECT
public:
    explicit LyricsPage(QWidget* parent = nullptr);
    QPlainTextEdit* text() const { return m_text; }

private:
    QPlainTextEdit* m_text;
};

} // namespace zr::gui
