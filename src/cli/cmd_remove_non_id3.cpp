// remove-non-id3: Remove All Non-ID3 Tags.
#include "BatchCli.h"

#include "commands/RemoveTags.h"

namespace zr::cli {

namespace {

// The lambda only picks the operation; paths, loading and exit code are left to runBatchOverPaths.
// It captures nothing, as the workspace, the list and the settings come with the batch context.
int runRemoveNonId3(const Invocation& inv, Console& console)
{
    return runBatchOverPaths(inv, console,
        [](BatchContext& c) { return RemoveNonId3Tags(c.workspace, c.list, c.settings.prefs.preserveTime); });
}

const Registrar registrar({
    QStringLiteral("remove-non-id3"),
    33,
    QStringLiteral("PATH..."),
    QStringLiteral("removes the Lyrics3, APE and MusicMatch tags at the end of every file; the ID3v1 block and the "
                   "ID3v2 tag stay"),
    {},
    &runRemoveNonId3,
    true,
});

} // namespace

} // namespace zr::cli
