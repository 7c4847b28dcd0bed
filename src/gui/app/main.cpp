#include "MainWindow.h"

#include "ListPanel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane ZurErudiz"));
    QApplication::setApplicationVersion(QStringLiteral(ZR_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Edits the ID3 tags of many MP3 files at once."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption settingsOption(
        QStringList { QStringLiteral("settings") }, QStringLiteral("Use FILE as the settings file."), QStringLiteral("FILE"));
    parser.addOption(settingsOption);
    // For the documentation: show the first row, save a picture of the
    // window and quit.
    const QCommandLineOption screenshotOption(QStringList { QStringLiteral("screenshot") },
        QStringLiteral("Save a picture of the window to FILE after start-up, then quit."), QStringLiteral("FILE"));
    parser.addOption(screenshotOption);
    parser.addPositionalArgument(QStringLiteral("paths"),
        QStringLiteral("Folders and MP3 files to load, as one list (a file's folder is loaded)."), QStringLiteral("[PATH...]"));
    parser.process(app);

    zr::gui::StartOptions options;
    options.settingsFile = parser.value(settingsOption);
    options.paths = parser.positionalArguments();

    zr::gui::MainWindow window(options);
    window.start();
    const QString screenshot = parser.value(screenshotOption);
    if (!screenshot.isEmpty()) {
        if (window.workspace().list(zr::ListKind::V1).rowCount() > 0)
            window.listPanel(zr::ListKind::V1)->focusRow(0);
        QTimer::singleShot(500, &window, [&window, screenshot] {
            QPixmap picture = window.screen()->grabWindow(window.winId());
            if (picture.isNull() || picture.size().isEmpty())
                picture = window.grab();
            const bool saved = picture.save(screenshot, "PNG");
            window.close();
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
