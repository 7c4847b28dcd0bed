/*
 * Starts the program: declares the command line, answers help and version without a display, then
 * builds the main window and enters the event loop. With --screenshot it also focuses a row,
 * chooses a tab and lets a timer save the picture and end the program.
 */
#include "MainWindow.h"

#include "FramedPicture.h"
#include "ListPanel.h"
#include "PicturePage.h"
#include "tags/Pictures.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

namespace {

// --help and --version need no display: they are answered before the
// window system is reached (QApplication aborts without one).
void answerHelpAndVersion(int argc, char** argv, QCommandLineParser& parser)
{
    // The list includes the program name, since parse() skips the first entry.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Unknown options (the window system's own, such as -platform) are
    // judged later, with the window system.
    parser.parse(args);
    if (!parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("version")))
        return;
    // Help and version texts take the program's name and version from the application object.
    // showHelp() and showVersion() end the process, so this object never meets the QApplication
    // made in main().
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvane ZurErudiz"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZR_VERSION));
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    parser.showVersion();
}

} // namespace

int main(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Edits the ID3 tags of many MP3 files at once."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption settingsOption(QStringList { QStringLiteral("settings") },
        QStringLiteral("Use FILE as the settings file."), QStringLiteral("FILE"));
    parser.addOption(settingsOption);
    // For the documentation: show the first row, save a picture of the
    // window and quit.
    const QCommandLineOption screenshotOption(QStringList { QStringLiteral("screenshot") },
        QStringLiteral("Save a picture of the window to FILE after start-up, then quit."), QStringLiteral("FILE"));
    parser.addOption(screenshotOption);
    const QCommandLineOption tabOption(QStringList { QStringLiteral("screenshot-tab") },
        QStringLiteral("With --screenshot: show tab N (0 ID3v1.1, 1 ID3v2.x, 2 Lyrics, 3 Picture)."),
        QStringLiteral("N"));
    parser.addOption(tabOption);
    const QCommandLineOption selectOption(QStringList { QStringLiteral("screenshot-file") },
        QStringLiteral("With --screenshot: focus the file named NAME instead of the first row."),
        QStringLiteral("NAME"));
    parser.addOption(selectOption);
    parser.addPositionalArgument(QStringLiteral("paths"),
        QStringLiteral("Folders and MP3 files to load, as one list (a file's folder is loaded)."),
        QStringLiteral("[PATH...]"));
    // Must follow the last option added, or the help text would lack it, and precede QApplication,
    // which needs a display.
    answerHelpAndVersion(argc, argv, parser);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane ZurErudiz"));
    QApplication::setApplicationVersion(QStringLiteral(ZR_VERSION));
    // Docks and task bars match the window to its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvane.ZurErudiz"));
    // QApplication has by now taken its own options out of the arguments, so what is still unknown
    // here is a real error, and process() reports it and exits.
    parser.process(app);

    zr::gui::StartOptions options;
    options.settingsFile = parser.value(settingsOption);
    options.paths = parser.positionalArguments();

    zr::gui::MainWindow window(options);
    window.start();
    const QString screenshot = parser.value(screenshotOption);
    if (!screenshot.isEmpty()) {
        zr::FileList& list = window.workspace().list(zr::ListKind::V1);
        // -1 stands for an empty list, where no row can be focused.
        int row = list.rowCount() > 0 ? 0 : -1;
        if (parser.isSet(selectOption)) {
            // Without a match the first row stays chosen; with several files of the same name, in
            // different folders say, the last one wins.
            for (int r = 0; r < list.rowCount(); ++r)
                if (list.cellText(r, zr::col::FileName) == parser.value(selectOption))
                    row = r;
        }
        if (row >= 0)
            window.listPanel(zr::ListKind::V1)->focusRow(row);
        // The picture page shows the front cover, which most files carry.
        window.picturePage()->setPictureType(zr::kPictureTypeFrontCover);
        // Text that is no number gives 0 from toInt(), the ID3v1.1 tab.
        if (parser.isSet(tabOption))
            window.selectTab(parser.value(tabOption).toInt());
        // The timer fires only once exec() below is running, which leaves half a second for the
        // window to be laid out and painted. Having the window as context drops the call if the
        // window is gone.
        QTimer::singleShot(500, &window, [&window, screenshot] {
            // The picture is taken before close(), while the window is still on screen; a failed
            // save asks for exit status 1.
            const bool saved = zr::gui::framedPicture(&window).save(screenshot, "PNG");
            window.close();
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
