#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;

namespace zr {
class Workspace;
}

namespace zr::gui {

// The lyrics page: the unsynchronised lyrics of the current file of the
// ID3v2.x list, as editable text (Enter starts a new line). Write Tags on
// this page puts the text into every selected file, Remove Tags takes the
// lyrics out of them.
class LyricsPage : public QWidget {
    Q_OBJECT
public:
    // `runBatch` runs a file-changing core command the way the window runs
    // every batch (wait cursor, then the changed rows shown again).
    using BatchRunner = std::function<void(const std::function<void()>&)>;

    LyricsPage(Workspace& workspace, BatchRunner runBatch, QWidget* parent = nullptr);

    QPlainTextEdit* text() const { return m_text; }
    // The text as typed.
    QString lyrics() const;
    void setLyrics(const QString& text);

    // The "preserve the modification time" preference, read when lyrics
    // are written.
    void setPreserveTimes(std::function<bool()> preserveTimes) { m_preserveTimes = std::move(preserveTimes); }

    // Shows the lyrics of a file (empty path: none). Lyrics typed for the
    // file shown before are written to that file first (filesChanged). A
    // file that cannot be read shows no lyrics; the page tells why.
    void showFile(const QString& path);
    // Shows the lyrics of several files: their lyrics when all hold the
    // same, else nothing with "<different values>". Typed lyrics replace
    // the lyrics of all of them; untouched, nothing is written.
    void showFiles(const QStringList& paths);
    QString shownFile() const { return m_paths.value(0); }
    const QStringList& shownFiles() const { return m_paths; }
    // Whether the files shown hold different lyrics the user has not
    // replaced.
    bool differs() const { return m_differ && !m_edited; }
    // How many files are compared before the rest are taken as different
    // (each comparison reads a file).
    static constexpr int kMostCompared = 200;

    // "Write Tags" on this page: the text to every selected file of the
    // ID3v2.x list ("Tagged Lyrics"); blank text removes their lyrics.
    void writeTags(bool preserveTimes);
    // "Remove Tags" on this page: every lyrics frame of the selected files
    // ("Removed All Lyrics").
    void removeTags(bool preserveTimes);

    // Writes lyrics typed for the shown file to it (when the page is left,
    // and before the window closes); nothing when none were typed.
    void writePendingLyrics();

signals:
    // Lyrics typed earlier were written to a file (or failed: its status
    // tells); its rows were re-read.
    void filesChanged();

private:
    Workspace& m_workspace;
    std::function<bool()> m_preserveTimes;
    BatchRunner m_runBatch;
    QPlainTextEdit* m_text;
    QLabel* m_problem;
    QLabel* m_count;
    QStringList m_paths;
    bool m_differ = false;
    bool m_edited = false;
    bool m_filling = false;
};

} // namespace zr::gui
