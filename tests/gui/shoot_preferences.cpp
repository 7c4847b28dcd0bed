// Saves a picture of the preferences dialog opened at a start code, for the
// documentation: shoot_preferences CODE OUTPUT.png. Run it under a window
// manager (tools/screenshot.sh --dialogs does) so the picture has the
// dialog's frame and title bar as on a desktop.
#include "FramedPicture.h"
#include "PreferencesDialog.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    zr::gui::PreferencesDialog dialog(zr::settings::Settings {}, {}, QString::fromLocal8Bit(argv[1]).toInt());
    dialog.show();
    int rc = 1;
    QTimer::singleShot(500, [&] {
        rc = zr::gui::framedPicture(&dialog).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return rc;
}
