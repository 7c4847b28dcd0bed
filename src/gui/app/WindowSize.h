#pragma once

#include "settings/WindowPlacement.h"

#include <QRect>
#include <QSize>

class QWidget;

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

// Shows `window` where it was left (`stored`), moved onto the screen it
// was left on when that is still there, else centred at its start size;
// maximised when it was left so. `designMinimum`: its minimum size where
// the screen holds it.
void showAsLeft(QWidget& window, const settings::WindowPlacement& stored, QSize designMinimum);

// Where `window` is now, as the settings keep it (its normal geometry and
// whether it is maximised or minimised).
settings::WindowPlacement placementOf(const QWidget& window);

} // namespace zr::gui
