#pragma once

#include <QPixmap>

class QWidget;

namespace zr::gui {

// A picture of a shown top-level window as the desktop shows it: the part
// of the screen under its frame, with the window manager's title bar, once
// the manager has framed and painted it (looked at every half second, at
// most `tries` times, the events running meanwhile). Where that does not
// come (no window manager, or the screen stays of one colour) the window
// draws itself, without a frame. For the documentation's screenshots.
QPixmap framedPicture(QWidget* window, int tries = 8);

} // namespace zr::gui
