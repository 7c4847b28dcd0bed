#include "FramedPicture.h"

#include <QEventLoop>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zr::gui {

namespace {

// True when the picture is empty or of one colour (nothing painted yet).
bool isBlank(const QPixmap& picture)
{
    const QImage image = picture.toImage();
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

} // namespace

QPixmap framedPicture(QWidget* window, int tries)
{
    for (;;) {
        // The frame as the window system tells it now (the widget's own
        // frame geometry can lag behind the manager's framing).
        const QMargins margins = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
        const QRect frame = window->geometry().marginsAdded(margins);
        if (!margins.isNull() && window->screen()) {
            const QPixmap picture
                = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
            if (!isBlank(picture))
                return picture;
        }
        if (tries-- <= 0)
            return window->grab();
        QEventLoop wait;
        QTimer::singleShot(500, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

} // namespace zr::gui
