// Saves a picture of each page of "Custom Format Options" over a demo file:
//   shoot_format_options OUTDIR [DEMO_FOLDER]   (writes format-filename.png,
//   format-directory.png and format-rename.png). Run it under a window
//   manager (tools/screenshot.sh --dialogs does) so the pictures have the
//   dialog's frame and title bar as on a desktop.
#include "DirectoryFormatPage.h"
#include "FileRenamePage.h"
#include "FilenameFormatPage.h"
#include "FolderChooser.h"
#include "FramedPicture.h"
#include "FormatOptionsSheet.h"
#include "GuiFixtures.h"
#include "WindowFrontEnd.h"
#include "workspace/FileLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace zr;
using namespace zr::gui;

namespace {

class SilentPrompter : public Prompter {
public:
    void showMessage(QWidget*, const QString&, MessageIcon) override { }
    bool prompt(QWidget*, const QString&, PromptButtons) override { return false; }
};

class NoChooser : public FolderChooser {
public:
    std::optional<QString> chooseFolder(QWidget*, const QString&, int&) override { return std::nullopt; }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: shoot_format_options OUTDIR [DEMO_FOLDER]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The examples show the demo file's folder: a folder such as
    // /tmp/Music reads better in the manual than a temporary one.
    QTemporaryDir dir;
    const QString folder
        = argc == 3 ? QString::fromLocal8Bit(argv[2]) : dir.path() + QStringLiteral("/Aurora Lane/Polar Nights");
    zr::test::writeDemoFolder(folder, 4, false);
    LoadedFile file;
    loadFileRecords(folder + QStringLiteral("/Aurora Lane - Northern Lights.mp3"), file);

    settings::CustomFormatSettings formats;
    formats.file.stored = { QStringLiteral("<Artist> - <Title>"), QStringLiteral("<Track>. <Artist> - <Title>"),
        QStringLiteral("<Artist> - <Album> - <Track> - <Title>") };
    formats.dir.stored = { QStringLiteral("<Current Folder>/<Artist>/<Album>/"),
        QStringLiteral("<Current Folder>/<Genre>/<Year> - <Album>/") };
    formats.dir.current = formats.dir.stored.first();
    formats.rename.useLeadingZeros = true;
    SilentPrompter prompter;
    NoChooser chooser;
    FormatOptionsSheet sheet(formats, prompter, chooser, { &file, ListKind::V1 });
    sheet.resize(560, 470);
    sheet.show();
    if (!QTest::qWaitForWindowExposed(&sheet))
        return 1;
    const char* names[] = { "format-filename.png", "format-directory.png", "format-rename.png" };
    for (int page = 0; page < 3; ++page) {
        sheet.tabs()->setCurrentIndex(page);
        if (page == 2)
            sheet.directoryPage()->formatEdit()->setText(QStringLiteral("<Current Folder>/<Artist>/<Album>/"));
        QTest::qWait(150);
        const QString path = out + QLatin1Char('/') + QString::fromLatin1(names[page]);
        if (!framedPicture(&sheet).save(path))
            return 1;
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
