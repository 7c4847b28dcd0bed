#pragma once

#include "commands/TagPart.h"

#include <functional>

class QWidget;

namespace zr {
class Workspace;
namespace settings {
struct Settings;
}
} // namespace zr

namespace zr::gui {

class ListPanel;
class WindowFrontEnd;
struct WindowServices;

// What the rooms of the window's commands share with the window: the
// window itself (the parent of their dialogs), the workspace, the settings,
// the front end and the services, what the active tab works on, and the
// window's ways of running a batch and showing its outcome.
struct CommandContext {
    QWidget* window = nullptr;
    Workspace* workspace = nullptr;
    settings::Settings* settings = nullptr;
    WindowFrontEnd* frontEnd = nullptr;
    const WindowServices* services = nullptr;
    // The part of the active tab and the list panel it shows.
    std::function<TagPart()> part;
    std::function<ListPanel*(ListKind)> panel;
    // Runs a file-changing command of the core with the wait cursor, then
    // shows the changed rows and the current row again.
    std::function<void(const std::function<void()>&)> runBatch;
    // Before a change outside runBatch: the undo journal follows the
    // preferences. After it: both lists and the undo command show it.
    std::function<void()> beforeChange;
    std::function<void()> afterChange;
    // Opens the preferences at a page (its start code); true on OK.
    std::function<bool(int startCode)> showPreferences;

    ListKind list() const { return listOf(part()); }
    ListPanel* currentPanel() const { return panel(list()); }
};

} // namespace zr::gui
