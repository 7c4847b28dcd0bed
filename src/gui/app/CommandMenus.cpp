/*
 * Builds the menu bar, the context menu and the bottom buttons from tables, so that a command's
 * behaviour is reached through one callback, `run`, from all three. The menu bar's actions come
 * first: the context menu asks for them to decide which of its own items are enabled. Menu bar
 * actions and buttons also take their tips from commandTip.
 */
#include "CommandMenus.h"

#include "CommandTips.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace zr::gui {

namespace {

struct ButtonDef {
    const char* text;
    Cmd cmd;
    bool right;
    bool needsFiles;
};
// The order here is the order in the row. The buttons marked `right` must stand together at the
// end, because the stretch between the two groups is inserted once.
constexpr ButtonDef kButtons[] = {
    { "Refresh List", Cmd::Refresh, false, false },
    { "Directory", Cmd::OpenDirectory, false, false },
    { "Write Tags", Cmd::WriteTags, false, true },
    { "Rename Files", Cmd::RenameFiles, false, true },
    { "Remove Tags", Cmd::RemoveTags, true, true },
    { "Clean Filenames", Cmd::CleanFilenames, true, true },
    { "Create Directory", Cmd::CreateDirectory, true, true },
    { "Exit", Cmd::Exit, true, false },
};

} // namespace

CommandMenus buildCommandMenus(QMainWindow& window, const std::function<void(Cmd)>& run)
{
    CommandMenus out;
    QMenu* lookup = nullptr;
    for (const CommandDef& def : commandTable()) {
        // A reference to the slot, so that the menu created below is stored in the result. Menus
        // appear in the bar in the order in which the table first mentions them.
        QMenu*& menu = out.menus[std::size_t(def.menu)];
        if (!menu)
            menu = window.menuBar()->addMenu(QString::fromLatin1(menuTitle(def.menu)));
        // The window has no status bar: the tips show as tool tips.
        menu->setToolTipsVisible(true);
        QMenu* target = menu;
        if (def.inLookupMenu) {
            if (!lookup) {
                if (def.separatorBefore)
                    menu->addSeparator();
                lookup = menu->addMenu(QString::fromLatin1(kLookupMenuTitle));
                lookup->setToolTipsVisible(true);
            }
            target = lookup;
        } else if (def.separatorBefore && !menu->isEmpty()) {
            // A marked command that comes first in its menu gets no separator, so no menu opens
            // with a line.
            menu->addSeparator();
        }
        // The window owns the action. The menu text may carry a tab, after which Qt draws the rest
        // in the shortcut column; the working keys come from def.keys alone.
        auto* action = new QAction(QString::fromLatin1(def.menuText), &window);
        action->setShortcuts(def.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setStatusTip(commandTip(def.cmd));
        action->setToolTip(action->statusTip());
        const Cmd cmd = def.cmd;
        // `run` and `cmd` are captured by value, since the caller's function object may be gone
        // when the action fires.
        QObject::connect(action, &QAction::triggered, &window, [run, cmd] { run(cmd); });
        target->addAction(action);
        // Shortcuts work also while the menu bar is not in use.
        window.addAction(action);
        out.actions[std::size_t(def.cmd)] = action;
    }
    return out;
}

QMenu* buildContextMenu(
    QWidget* parent, const std::function<QAction*(Cmd)>& action, const std::function<void(Cmd)>& run)
{
    auto* menu = new QMenu(parent);
    // The menu deletes itself on closing, so the caller must not keep the pointer beyond that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QMenu* lookup = nullptr;
    for (const ContextItem& item : contextMenuTable()) {
        QMenu* target = menu;
        if (item.inLookupMenu) {
            if (!lookup) {
                menu->addSeparator();
                lookup = menu->addMenu(QString::fromLatin1(kContextLookupTitle));
                // Starts disabled and is switched on by the first enabled item: with only Album
                // enabled the submenu opens, with none it stays grey.
                lookup->setEnabled(false);
            }
            target = lookup;
        } else if (item.separatorBefore) {
            menu->addSeparator();
        }
        // A new action without keys; giving it the shortcuts of the menu bar's action would make
        // those keys ambiguous in Qt.
        QAction* a = target->addAction(QString::fromLatin1(item.text));
        const Cmd cmd = item.cmd;
        // The state is copied once, at building, and does not follow later changes of the
        // command's action.
        a->setEnabled(action(cmd)->isEnabled());
        if (item.inLookupMenu && a->isEnabled())
            lookup->setEnabled(true);
        QObject::connect(a, &QAction::triggered, menu, [run, cmd] { run(cmd); });
    }
    return menu;
}

CommandButtons buildCommandButtons(QWidget* parent, const std::function<void(Cmd)>& run)
{
    CommandButtons out;
    out.row = new QHBoxLayout;
    bool left = true;
    for (const ButtonDef& def : kButtons) {
        auto* b = new QPushButton(QString::fromLatin1(def.text), parent);
        b->setAutoDefault(false);
        // Keeps the layout from squeezing a button below the width its label needs.
        b->setMinimumWidth(b->sizeHint().width());
        b->setToolTip(commandTip(def.cmd));
        b->setStatusTip(b->toolTip());
        const Cmd cmd = def.cmd;
        QObject::connect(b, &QPushButton::clicked, parent, [run, cmd] { run(cmd); });
        out.buttons.append({ cmd, b });
        // The first four buttons skip this. At "Remove Tags" `left` is still true, so the stretch
        // goes in and `left` turns false; the later ones find it false and add none.
        if (def.right && std::exchange(left, false))
            out.row->addStretch(1);
        out.row->addWidget(b);
        if (def.needsFiles)
            out.fileButtons << b;
    }
    return out;
}

} // namespace zr::gui
