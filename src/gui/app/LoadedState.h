#pragma once

#include <QList>
#include <QString>
#include <array>

class QPushButton;
class QTabWidget;
class QWidget;

namespace zr::gui {

class ListPanel;

// The window's title for the folder shown ("Jazz — Orvane ZurErudiz"; the
// program's name alone when no folder is loaded or it has no name).
QString windowTitleFor(const QString& folder);
// What an empty list says: how to start when no folder is loaded, else
// that the folder holds no MP3 files.
QString emptyListHint(const QString& folder);

// What the window shows of the loaded folder: the title names it, an empty
// list says how to start, and the editor tabs and the buttons that work on
// files wait until there are files. Holds the widgets it sets, nothing
// else.
class LoadedState {
public:
    struct Parts {
        QWidget* window = nullptr;
        std::array<ListPanel*, 2> panels {};
        QTabWidget* tabs = nullptr;
        QList<QPushButton*> fileButtons; // the buttons that need files
    };
    explicit LoadedState(Parts parts);

    // `folder`: the folder loaded (empty: none yet); `hasFiles`: the list
    // holds files.
    void show(const QString& folder, bool hasFiles) const;

private:
    Parts m_parts;
};

} // namespace zr::gui
