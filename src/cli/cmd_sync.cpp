// sync: Synchronize Tags.
#include "BatchCli.h"

#include "commands/CopyTags.h"

namespace zr::cli {

namespace {

// A single call covers both directions, from ID3v1.1 to ID3v2.x and back. The lambda adds the list
// and the time-keeping setting of the batch; its result goes back to runBatchOverPaths.
int runSync(const Invocation& inv, Console& console)
{
    return runBatchOverPaths(inv, console,
        [](BatchContext& c) { return SynchronizeTags(c.workspace, c.list, c.settings.prefs.preserveTime); });
}

const Registrar registrar({
    QStringLiteral("sync"),
    36,
    QStringLiteral("PATH..."),
    QStringLiteral("fills the empty fields of each file's ID3v1.1 tag from its ID3v2.x tag and the other way round; "
                   "where both hold a value, both stay (genre \"Other\" and track 0 count as empty)"),
    {},
    &runSync,
    true,
});

} // namespace

} // namespace zr::cli
