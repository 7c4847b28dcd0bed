#pragma once

#include "Commands.h"

#include <QList>
#include <QPair>
#include <array>
#include <functional>

class QAction;
class QHBoxLayout;
class QPushButton;
class QMainWindow;
class QMenu;
class QWidget;

namespace zr::gui {

// The actions of the command table, one per command, and the menus of the
// menu bar that hold them.
struct CommandMenus {
    std::array<QAction*, std::size_t(Cmd::Count)> actions {};
    std::array<QMenu*, 6> menus {};
};

// Builds the menu bar of `window` from the command table: the menu texts,
// keys and tips (as tool tips: the window has no status bar), the
// separators and the lookup submenu. Every action is also the window's, so
// that its keys work while the menu bar is not in use; it calls `run`.
CommandMenus buildCommandMenus(QMainWindow& window, const std::function<void(Cmd)>& run);

// The buttons along the bottom of the window, in a row: the first four
// stay at the left, the last four follow the lower-right corner. Each runs
// its command through `run` and has the command's tip.
struct CommandButtons {
    QHBoxLayout* row = nullptr;
    QList<QPair<Cmd, QPushButton*>> buttons;
    // Those that work on files (disabled while no files are loaded).
    QList<QPushButton*> fileButtons;
};
CommandButtons buildCommandButtons(QWidget* parent, const std::function<void(Cmd)>& run);

// The list context menu of the context-menu table, deleted when closed:
// each item enabled as its command's action is (`action`), calling `run`.
QMenu* buildContextMenu(
    QWidget* parent, const std::function<QAction*(Cmd)>& action, const std::function<void(Cmd)>& run);

} // namespace zr::gui
