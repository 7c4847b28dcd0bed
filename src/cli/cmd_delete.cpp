// delete: "Delete File" (to the trash) for every loaded file.
#include "BatchCli.h"

#include "commands/DeleteFiles.h"

namespace zr::cli {

namespace {

int runDelete(const Invocation& inv, Console& console)
{
    // The callback translates the outcome of DeleteFiles into the counts the batch runner works
    // with. A field that a case does not assign keeps the default of BatchResult.
    return runBatchOverPaths(inv, console, [&](BatchContext& c) {
        const DeleteResult deleted = DeleteFiles(c.workspace, c.list);
        BatchResult result;
        result.total = deleted.selected;
        switch (deleted.outcome) {
        // Nothing is counted beyond the total, and the run is not marked as having taken place.
        case DeleteResult::Outcome::Busy:
            break;
        case DeleteResult::Outcome::NothingSelected:
            result.ran = true;
            result.nothingSelected = true;
            break;
        case DeleteResult::Outcome::Declined:
            // Not a failed file, but nothing the user asked for was done.
            console.err(QStringLiteral("zurerudiz-cli delete: nothing was moved to the trash"));
            // Counts the whole selection as failed while "ran" stays unset, so declining the
            // question for 5 files reports 5 failures rather than a success.
            result.failed = deleted.selected;
            break;
        case DeleteResult::Outcome::Done:
            result.ran = true;
            result.succeeded = deleted.trashed;
            // A partial result still counts as a run: with 10 selected and 2 failures, the failure
            // count is 2 and the line below gives the trashed number out of 10.
            result.failed = int(deleted.failures.size());
            console.outLine(
                QStringLiteral("Moved %1 of %2 file(s) to the trash").arg(deleted.trashed).arg(deleted.selected));
            // After a reload the rows no longer hold the failures.
            if (deleted.reloaded) {
                // Each path is printed with its own status text, since after the reload this
                // result is the remaining place to read them from. Without a reload nothing is
                // printed here.
                for (const DeleteFailure& f : deleted.failures)
                    console.err(shownPath(f.path) + QStringLiteral(": ") + f.status.GetStatusText());
            }
            break;
        }
        return result;
    });
}

const Registrar registrar({
    QStringLiteral("delete"),
    55,
    QStringLiteral("[--yes] PATH..."),
    QStringLiteral("moves every file to the trash, after asking \"Move N file(s) to the trash?\" on the terminal "
                   "(no answer, or no standard input, declines)"),
    {
        { QStringLiteral("yes"), false, {}, QStringLiteral("do not ask") },
    },
    runDelete,
    true,
});

} // namespace

} // namespace zr::cli
