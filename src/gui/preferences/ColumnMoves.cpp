/*
 * Reorders entries within one list and transfers them between two. The up and down moves first
 * collect the selected positions, then take out and reinsert one entry at a time, correcting later
 * positions once an entry has wrapped round.
 */
#include "ColumnMoves.h"

namespace zr::gui::columnmoves {

namespace {

QList<int> selectedPositions(const Entries& entries)
{
    QList<int> out;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].selected)
            out << i;
    return out;
}

} // namespace

void moveUp(Entries& entries)
{
    const int n = int(entries.size());
    bool wrapped = false;
    for (int p : selectedPositions(entries)) {
        // With A and C selected in A B C D, A wraps to give B C D A. C, once at 2, is now at 1 and
        // goes back in at 1, between B and D.
        Entry e = entries.takeAt(wrapped ? p - 1 : p);
        e.selected = true;
        if (p == 0 && !wrapped) {
            entries.insert(n - 1, e);
            wrapped = true;
        } else {
            entries.insert(p - 1, e);
        }
    }
}

void moveDown(Entries& entries)
{
    const int n = int(entries.size());
    bool wrapped = false;
    const QList<int> positions = selectedPositions(entries);
    // Goes from the bottom up, so that adjacent selected entries do not overtake each other.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        const int p = *it;
        Entry e = entries.takeAt(wrapped ? p + 1 : p);
        e.selected = true;
        if (p == n - 1) {
            entries.insert(0, e);
            wrapped = true;
        } else {
            entries.insert(p + 1, e);
        }
    }
}

void insertEntry(Entries& to, const Entry& entry, bool sorted)
{
    if (!sorted) {
        to.prepend(entry);
        return;
    }
    int at = 0;
    // An entry goes after those with an equal name.
    while (at < to.size() && QString::compare(to[at].name, entry.name, Qt::CaseInsensitive) <= 0)
        ++at;
    to.insert(at, entry);
}

void moveSelected(Entries& from, Entries& to, bool sorted)
{
    Entries kept;
    for (const Entry& e : from) {
        if (e.selected)
            insertEntry(to, { e.name, false }, sorted);
        else
            kept << e;
    }
    // `from` and `to` must be different lists, since this assignment replaces `from` entirely.
    from = kept;
}

void moveAll(Entries& from, Entries& to, bool sorted)
{
    for (const Entry& e : from)
        insertEntry(to, { e.name, false }, sorted);
    from.clear();
}

} // namespace zr::gui::columnmoves
