// remove: Remove Tags of the part the options choose.
#include "BatchCli.h"

#include "commands/RemoveTags.h"

namespace zr::cli {

namespace {

int runRemove(const Invocation& inv, Console& console)
{
    const bool lyrics = inv.has(QStringLiteral("lyrics"));
    const bool pictures = inv.has(QStringLiteral("pictures"));
    // Checked before any path is loaded, so a contradictory call changes nothing.
    if (lyrics && pictures) {
        console.err(QStringLiteral("zurerudiz-cli remove: give --lyrics or --pictures, not both"));
        return ExitUsage;
    }
    return runBatchOverPaths(inv, console, [&](BatchContext& c) {
        // Without an option the part follows the list the batch works on: the ID3v1 or the ID3v2
        // fields.
        TagPart part = fieldsOf(c.list);
        if (lyrics || pictures) {
            // The lyrics and pictures walk the ID3v2.x list.
            part = lyrics ? TagPart::Lyrics : TagPart::Picture;
            // The selection is made on the ID3v2.x list whatever c.list names, because --lyrics
            // and --pictures may be given without --v2 and their frames exist only in that tag.
            c.workspace.list(ListKind::V2).SelectAllItems();
        }
        return RemoveTags(c.workspace, part, c.settings.prefs.preserveTime);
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
