// clean-v1: Clean ID3v1.1 Tags.
#include "BatchCli.h"

#include "commands/RemoveTags.h"

namespace zr::cli {

namespace {

int runCleanV1(const Invocation& inv, Console& console)
{
    // The list comes from the batch context, not from inv.tagVersion as in casetags, and nothing
    // needs capturing.
    return runBatchOverPaths(inv, console,
        [](BatchContext& c) { return CleanId3v1Tags(c.workspace, c.list, c.settings.prefs.preserveTime); });
}

// The static object's constructor adds the command to the Registry; nothing else refers to
// runCleanV1, which is local to this source file.
const Registrar registrar({
    QStringLiteral("clean-v1"),
    34,
    QStringLiteral("PATH..."),
    QStringLiteral("cleans the ID3v1 block of every file: each text field is zero-padded after its text, so "
                   "leftover characters after a zero byte go"),
    {},
    &runCleanV1,
    true,
});

} // namespace

} // namespace zr::cli
