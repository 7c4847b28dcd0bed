/*
 * Works out where the main window opens and what is stored about it when it closes. The two size
 * functions are pure arithmetic on rectangles; showAsLeft() feeds them the screen's available area
 * and applies the result, and placementOf() produces the record that a later showAsLeft() reads.
 */
#include "WindowSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zr::gui {

StartSize startSize(const QSize& available, const QSize& designMinimum, const QSize& frame)
{
    // The floor of 200 by 150 keeps the room positive when the frame is larger than the area.
    const QSize room = (available - frame).expandedTo(QSize(200, 150));
    StartSize s;
    s.minimum = designMinimum.boundedTo(room);
    const QSize comfortable = designMinimum + QSize(120, 120);
    const QSize share(available.width() * 85 / 100, available.height() * 85 / 100);
    // The order decides which limit wins. With 1920x1080 available and a design minimum of
    // 900x600, the share 1632x918 is capped to 1400x918. With 800x600, the comfortable 1020x720 is
    // cut to the room, 784x552.
    s.size = share.expandedTo(comfortable).boundedTo(QSize(1400, 950)).boundedTo(room).expandedTo(s.minimum);
    return s;
}

QRect fitInside(const QRect& window, const QRect& available, const QSize& frame)
{
    const QSize room = (available.size() - frame).expandedTo(QSize(200, 150));
    QRect r(window.topLeft(), window.size().boundedTo(room));
    const int maxLeft = available.left() + available.width() - r.width() - frame.width();
    const int maxTop = available.top() + available.height() - r.height() - frame.height();
    // The inner max keeps clamp's upper bound from falling below its lower one, which would be
    // undefined. On a 1920 wide area at 0, a 1000 wide window at 1500 moves to 904.
    r.moveLeft(std::clamp(r.left(), available.left(), std::max(available.left(), maxLeft)));
    r.moveTop(std::clamp(r.top(), available.top(), std::max(available.top(), maxTop)));
    return r;
}

void showAsLeft(QWidget& window, const settings::WindowPlacement& stored, QSize designMinimum)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Never larger than the screen, at any scale factor.
    const StartSize start = startSize(available.size(), designMinimum);
    // Set before the stored rectangle is used, which is grown to this minimum below.
    window.setMinimumSize(start.minimum);
    const auto placement = settings::placementToApply(stored, available.size(), QSize(32, 32));
    if (placement) {
        // Stored right and bottom edges lie one past the window, QRect's corner is inclusive: 100
        // to 900 gives a width of 800.
        const QRect r(QPoint(placement->x1, placement->y1), QPoint(placement->x2 - 1, placement->y2 - 1));
        // The screen the window was left on, when it is still there.
        const QScreen* left = QGuiApplication::screenAt(r.center());
        const QRect area = left ? left->availableGeometry() : available;
        window.setGeometry(fitInside(QRect(r.topLeft(), r.size().expandedTo(window.minimumSize())), area));
    } else {
        window.resize(start.size);
        window.move(available.center() - QPoint(start.size.width() / 2, start.size.height() / 2));
    }
    if (placement && placement->showCmd == 3)
        window.showMaximized();
    else
        window.show();
}

settings::WindowPlacement placementOf(const QWidget& window)
{
    // For a maximised window this is the rectangle it returns to, not the full screen.
    const QRect normal = window.isVisible() ? window.normalGeometry() : window.geometry();
    settings::WindowPlacement p;
    p.flags = 0;
    p.showCmd = window.isMaximized() ? 3 : window.isMinimized() ? 2 : 1;
    p.x1 = normal.left();
    p.y1 = normal.top();
    p.x2 = normal.left() + normal.width();
    p.y2 = normal.top() + normal.height();
    return p;
}

} // namespace zr::gui
