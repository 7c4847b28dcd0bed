/*
 * Keeps one slot pointer per thread, through which a batch step offers what it read of a file and
 * hears of commits to that same path.
 */
#include "tags/SessionHandoff.h"

namespace zr::handoff {

namespace {
thread_local Slot* t_slot = nullptr;
}

Slot* setSlot(Slot* slot)
{
    Slot* previous = t_slot;
    t_slot = slot;
    return previous;
}

Slot* slot()
{
    return t_slot;
}

Before* beforeFor(const QString& path)
{
    if (!t_slot || !t_slot->before || t_slot->committed || t_slot->before->path != path)
        return nullptr;
    return t_slot->before;
}

bool refusesChanged()
{
    return !t_slot || t_slot->refuseChanged;
}

void reportWritten(const After& after)
{
    if (!t_slot || !t_slot->before || t_slot->before->path != after.path)
        return;
    // Set before the callback runs, so beforeFor() already gives null inside it; later commits of
    // the step still report.
    t_slot->committed = true;
    if (t_slot->written)
        t_slot->written(after);
}

void reportRewritten(const QString& path)
{
    if (!t_slot || !t_slot->before || t_slot->before->path != path)
        return;
    t_slot->committed = true;
    if (t_slot->rewritten)
        t_slot->rewritten();
}

} // namespace zr::handoff
