// casetags: "Correct Case of Tags" over every loaded file.
#include "BatchCli.h"

#include "commands/CaseCommands.h"

namespace zr::cli {

namespace {

int runCaseTags(const Invocation& inv, Console& console)
{
    // Without a version option, or with --v1, the ID3v1 list is used.
    const ListKind list = inv.tagVersion == 2 ? ListKind::V2 : ListKind::V1;
    // The lambda captures `list` by reference, which holds because it is used only while this
    // function's batch call runs. The word lists and the preserve-time preference come from the
    // batch context, so no settings are loaded here.
    return runBatchOverPaths(inv, console, [&](BatchContext& c) {
        return CorrectCaseOfTags(c.workspace, list, c.settings.prefs.caseWords, c.settings.prefs.preserveTime);
    });
}

const Registrar registrar({
    QStringLiteral("casetags"),
    53,
    QStringLiteral("PATH..."),
    QStringLiteral("corrects the capitalisation of the tags by the case word lists: ID3v1.1 title, artist, album and "
                   "comment (a file without a block gets one); with --v2 every ID3v2.x field that is not empty"),
    {},
    runCaseTags,
    true,
});

} // namespace

} // namespace zr::cli
