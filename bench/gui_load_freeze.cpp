// Loads a folder (with its subfolders) in the main window and reports how
// long the window went without handling events: the longest gap between
// two ticks of a 1 ms timer during the load.
//
//   QT_QPA_PLATFORM=offscreen gui_load_freeze FOLDER
#include "MainWindow.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_load_freeze FOLDER\n");
        return 2;
    }
    zr::test::TempDir dir;
    zr::test::writeAll(dir.file(QStringLiteral("qdl.ini")), "[OpenDlg]\nRecursesubdir=1\n");
    zr::gui::StartOptions options;
    options.settingsFile = dir.file(QStringLiteral("qdl.ini"));
    zr::gui::MainWindow window(options);
    window.show();

    QElapsedTimer sinceTick;
    qint64 longest = 0;
    qint64 longestEnd = 0;
    QString longestStatus;
    int ticks = 0;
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
        ++ticks;
    });
    timer.start();
    sinceTick.start();
    total.start();
    window.openFolder(QString::fromLocal8Bit(argv[1]));
    const qint64 loadMs = total.elapsed();
    // From the last pump to the end: sorting by name, linking, showing.
    const qint64 finish = sinceTick.elapsed();
    std::printf("files %d  load %lld ms  event ticks %d\n"
                "longest time without events while reading: %lld ms (ended %lld ms into the load, at \"%s\")\n"
                "time without events at the end (sort by name, show): %lld ms\n",
        window.workspace().list(zr::ListKind::V1).rowCount(), static_cast<long long>(loadMs), ticks,
        static_cast<long long>(longest), static_cast<long long>(longestEnd), qPrintable(longestStatus),
        static_cast<long long>(finish));
    return 0;
}
