// Runs Write Tags over every file of a folder (with its subfolders) in the
// main window and reports how long the window went without handling events:
// the longest gap between two ticks of a 1 ms timer while the batch ran,
// and the time after it (repainting the lists, showing the current row).
//
//   QT_QPA_PLATFORM=offscreen gui_write_freeze FOLDER
#include "ListPanel.h"
#include "MainWindow.h"
#include "TagEditorPage.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_write_freeze FOLDER\n");
        return 2;
    }
    zr::test::TempDir dir;
    zr::test::writeAll(dir.file(QStringLiteral("qdl.ini")), "[OpenDlg]\nRecursesubdir=1\n");
    zr::gui::StartOptions options;
    options.settingsFile = dir.file(QStringLiteral("qdl.ini"));
    zr::gui::MainWindow window(options);
    window.show();
    window.openFolder(QString::fromLocal8Bit(argv[1]));
    zr::gui::ListPanel* panel = window.listPanel(zr::ListKind::V1);
    panel->selectAllItems();
    const int selected = panel->list().selection().count();

    // The artist alone, typed into the ID3v1.1 editor; a new value on each
    // run so that every file really changes.
    zr::gui::TagEditorPage* editor = window.fieldsPage(zr::ListKind::V1);
    editor->selectNoFields();
    editor->check(zr::settings::FieldArtist)->click();
    editor->field(zr::settings::FieldArtist)
        ->setText(QStringLiteral("Bench %1").arg(QDateTime::currentMSecsSinceEpoch() % 100000));

    QElapsedTimer sinceTick;
    qint64 longest = 0;
    qint64 longestEnd = 0;
    QString longestStatus;
    int ticks = 0;
    int repaints = 0;
    QString lastTitle;
    QElapsedTimer total;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        if (gap > longest) {
            longest = gap;
            longestEnd = total.elapsed();
            longestStatus = window.statusGroup()->title();
        }
        if (window.statusGroup()->title() != lastTitle) {
            lastTitle = window.statusGroup()->title();
            ++repaints;
        }
        ++ticks;
    });
    timer.start();
    sinceTick.start();
    total.start();
    window.button(zr::gui::Cmd::WriteTags)->click();
    const qint64 writeMs = total.elapsed();
    const qint64 finish = sinceTick.elapsed();
    std::printf("files %d  write %lld ms  event ticks %d  status texts seen %d\n"
                "longest time without events while writing: %lld ms (ended %lld ms into the batch, at \"%s\")\n"
                "time without events at the end (repaint lists, show the row): %lld ms\n"
                "last status: %s\n",
        selected, static_cast<long long>(writeMs), ticks, repaints, static_cast<long long>(longest),
        static_cast<long long>(longestEnd), qPrintable(longestStatus), static_cast<long long>(finish),
        qPrintable(window.statusGroup()->title()));
    return 0;
}
