#pragma once

#include <QList>
#include <QString>

// The moves of the column preference pages, on plain lists of names with a
// selection mark, so that they are the same for every page and testable
// without a window.
namespace zr::gui::columnmoves {

struct Entry {
    QString name;
    bool selected = false;
    bool operator==(const Entry&) const = default;
};
using Entries = QList<Entry>;

// Each selected entry moves up one place; a selected first entry moves to
// the bottom, and the selected entries after it then keep their places
// relative to the entries around them. Moved entries stay selected.
void moveUp(Entries& entries);
// The mirror image: down one place; a selected last entry moves to the top.
void moveDown(Entries& entries);

// Moves the selected entries of `from` (in ascending position) to `to`:
// each one is inserted at the top, one after the other, so a group arrives
// in reverse order. With `sorted`, `to` is kept in alphabetical order
// (letter case ignored) instead. Moved entries arrive unselected.
void moveSelected(Entries& from, Entries& to, bool sorted);
// The same for every entry of `from`, which ends up empty.
void moveAll(Entries& from, Entries& to, bool sorted);

// Inserts one entry at the top, or in alphabetical order when `sorted`.
void insertEntry(Entries& to, const Entry& entry, bool sorted);

} // namespace zr::gui::columnmoves
