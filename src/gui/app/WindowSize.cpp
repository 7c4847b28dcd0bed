#include "WindowSize.h"

#include <algorithm>

namespace zr::gui {

StartSize startSize(const QSize& available, const QSize& designMinimum, const QSize& frame)
{
    const QSize room = (available - frame).expandedTo(QSize(200, 150));
    StartSize s;
    s.minimum = designMinimum.boundedTo(room);
    const QSize comfortable = designMinimum + QSize(120, 120);
    const QSize share(available.width() * 85 / 100, available.height() * 85 / 100);
    s.size = share.expandedTo(comfortable).boundedTo(QSize(1400, 950)).boundedTo(room).expandedTo(s.minimum);
    return s;
}

QRect fitInside(const QRect& window, const QRect& available, const QSize& frame)
{
    const QSize room = (available.size() - frame).expandedTo(QSize(200, 150));
    QRect r(window.topLeft(), window.size().boundedTo(room));
    const int maxLeft = available.left() + available.width() - r.width() - frame.width();
    const int maxTop = available.top() + available.height() - r.height() - frame.height();
    r.moveLeft(std::clamp(r.left(), available.left(), std::max(available.left(), maxLeft)));
    r.moveTop(std::clamp(r.top(), available.top(), std::max(available.top(), maxTop)));
    return r;
}

} // namespace zr::gui
