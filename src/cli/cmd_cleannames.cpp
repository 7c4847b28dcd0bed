// cleannames: "Clean Filenames" over every loaded file.
#include "NamingCli.h"

#include "commands/CaseCommands.h"

namespace zr::cli {

namespace {

int runCleanNames(const Invocation& inv, Console& console)
{
    // The option is looked up without its dashes, so this text must match the name in the table
    // below.
    const bool dryRun = inv.has(QStringLiteral("dry-run"));
    const ListKind list = inv.tagVersion == 2 ? ListKind::V2 : ListKind::V1;
    return runBatchOverPaths(inv, console, [&](BatchContext& c) -> BatchResult {
        const CaseWords& words = c.settings.prefs.caseWords;
        // Both branches take the same workspace, list and word lists, so the preview rests on the
        // same input as the real run. The plan is only printed, and its counts become the batch
        // result; the renaming call below is not reached.
        if (dryRun)
            return printPlan(console, PlanCleanFilenames(c.workspace, list, words));
        return CleanFilenames(c.workspace, list, words);
    });
}

const Registrar registrar({
    QStringLiteral("cleannames"),
    52,
    QStringLiteral("[--dry-run] PATH..."),
    QStringLiteral("corrects the capitalisation of each file name by the case word lists, extension in lower case "
                   "(BAND_-_SONG.MP3 becomes Band - Song.mp3); never replaces a file"),
    {
        { QStringLiteral("dry-run"), false, {}, QStringLiteral("print each old and new path, change nothing") },
    },
    runCleanNames,
    true,
});

} // namespace

} // namespace zr::cli
