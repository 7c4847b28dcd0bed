#pragma once

#include <QRect>
#include <QSize>

namespace zr::gui {

// The window's minimum and first size on a screen whose available area
// (without panels, in the logical pixels Qt lays out in, so a scale factor
// is already in it) is `available`. `frame` is the room the window
// manager's title bar and borders take. The window never opens larger than
// the screen: the design's minimum shrinks on a screen too small for it,
// and the first size is a good part of the screen, at least the design's
// comfortable size where it fits.
struct StartSize {
    QSize minimum;
    QSize size;
};
StartSize startSize(const QSize& available, const QSize& designMinimum, const QSize& frame = QSize(16, 48));

// A window rectangle moved and shrunk to lie inside `available`.
QRect fitInside(const QRect& window, const QRect& available, const QSize& frame = QSize(16, 48));

} // namespace zr::gui
