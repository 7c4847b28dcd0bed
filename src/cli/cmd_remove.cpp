// remove: Remove Tags on the tab the options choose.
#include "BatchCli.h"

#include "commands/RemoveTags.h"

namespace zr::cli {

namespace {

int runRemove(const Invocation& inv, Console& console)
{
    const bool lyrics = inv.has(QStringLiteral("lyrics"));
    const bool pictures = inv.has(QStringLiteral("pictures"));
    if (lyrics && pictures) {
        console.err(QStringLiteral("zurerudiz-cli remove: give --lyrics or --pictures, not both"));
        return ExitUsage;
    }
    return runBatchOverPaths(inv, console, [&](BatchContext& c) {
        int tab = c.list == ListKind::V1 ? 0 : 1;
        if (lyrics || pictures) {
            // The Lyrics and Picture tabs walk the ID3v2.x list.
            tab = lyrics ? 2 : 3;
            c.workspace.list(ListKind::V2).SelectAllItems();
        }
        return RemoveTags(c.workspace, tab, c.settings.prefs.preserveTime);
    });
}

const Registrar registrar({
    QStringLiteral("remove"),
    32,
    QStringLiteral("[--lyrics | --pictures] PATH..."),
    QStringLiteral("removes the ID3v1 block of every file (--v2: every byte before the first audio frame, i.e. the "
                   "ID3v2 tag with its padding and any junk); --lyrics: every lyrics frame; --pictures: every "
                   "attached picture"),
    {
        { QStringLiteral("lyrics"), false, {}, QStringLiteral("remove the unsynchronised lyrics frames") },
        { QStringLiteral("pictures"), false, {}, QStringLiteral("remove the attached pictures") },
    },
    &runRemove,
    true,
});

} // namespace

} // namespace zr::cli
