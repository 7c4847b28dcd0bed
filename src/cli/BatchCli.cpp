/*
 * Runs one file-changing command over the PATH arguments, one loaded group at a time.
 * runBatchOverPaths sorts the arguments, sets up a workspace and hands loadEach a closure that
 * selects the rows, calls the command and reports the outcome. With JSON output a row callback
 * prints files while the command is still working, and the reported flags keep the closure from
 * printing them again. runV2PageWrite is the same run with WriteTags as its command.
 */
#include "BatchCli.h"

#include "CliSettings.h"
#include "JsonLines.h"
#include "PathArguments.h"
#include "journal/UndoJournal.h"
#include "platform/File.h"

namespace zr::cli {

int runBatchOverPaths(const Invocation& inv, Console& console, const BatchRunner& run)
{
    const QString prefix = QStringLiteral("zurerudiz-cli %1: ").arg(inv.command);
    if (inv.positional.isEmpty()) {
        console.err(prefix + QStringLiteral("no PATH given"));
        return ExitUsage;
    }
    const settings::Settings& settings = commandSettings(inv, console);
    const ListKind kind = inv.tagVersion == 2 ? ListKind::V2 : ListKind::V1;
    // Only ever switches the answer on; a console that already assumes yes stays so.
    console.assumeYes = console.assumeYes || inv.has(QStringLiteral("yes"));

    const PathArguments paths = PathArguments::classify(inv.positional, prefix, console);
    // A bad argument does not stop the run: the others are still processed and the exit status
    // becomes 1.
    bool failed = paths.bad;

    Workspace workspace(console);
    workspace.setRecurse(inv.recurse);
    workspace.setWrittenVersion(settings.prefs.id3v2Version);
    // Nothing shows the rows after the command: no re-reading of the files.
    workspace.setRefreshesRows(false);
    const auto undoJournal = journal::UndoJournal::forLimitMB(settings.prefs.undoLimitMB);
    // The workspace gets a bare pointer; this function keeps the journal alive while the groups
    // run.
    workspace.setUndoJournal(undoJournal.get());
    // With --json each file's object is printed as soon as the file is done,
    // its failure as well; the rest after the group.
    std::vector<bool> reported;
    if (console.json)
        workspace.setRowConcluded([&](ListKind walked, int row) {
            // The command has printed its own objects. The row stays unmarked, so a failure is
            // still written to standard error after the group.
            if (console.filesReported)
                return;
            const FileList& list = workspace.list(walked);
            if (row < 0 || row >= list.rowCount())
                return;
            const LoadedFile& file = list.fileAt(row);
            console.out(jsonLine(fileReport(file.path.fullPath, file.status)));
            console.endRecord();
            if (!file.status.isOk())
                console.err(shownPath(file.path.fullPath) + QStringLiteral(": ") + file.status.GetStatusText());
            // Row numbers belong to the list that was walked; a row of the other list must not
            // mark one here.
            if (walked == kind && std::size_t(row) < reported.size())
                reported[std::size_t(row)] = true;
        });
    auto runGroup = [&]() {
        FileList& list = workspace.list(kind);
        list.SelectAllItems();
        // Each group has its own rows, so the flags start afresh with its size.
        reported.assign(std::size_t(list.rowCount()), false);
        BatchContext context { workspace, kind, settings, console, inv };
        const BatchResult result = run(context);
        // Keep the final status line before the terminal's progress line
        // is cleared.
        const QString finalStatus = console.lastStatusLine();
        console.setStatusLine(QString());
        if (console.json) {
            // One object per file, unless the command printed its own
            // (--dry-run prints the planned paths).
            for (int row = 0; !console.filesReported && row < list.rowCount(); ++row) {
                // Already printed by the callback; what remains are rows the command did not
                // conclude.
                if (reported[std::size_t(row)])
                    continue;
                const LoadedFile& file = list.fileAt(row);
                console.out(jsonLine(fileReport(file.path.fullPath, file.status)));
            }
            console.endRecord();
        } else if (result.ran && !result.nothingSelected && !finalStatus.isEmpty()) {
            console.outLine(finalStatus);
        }
        bool anyFailure = false;
        // Looks at every row, since a file can have failed while the command's own count of
        // failures is 0.
        for (int row = 0; row < list.rowCount(); ++row) {
            const LoadedFile& file = list.fileAt(row);
            if (file.status.isOk())
                continue;
            anyFailure = true;
            if (!reported[std::size_t(row)])
                console.err(shownPath(file.path.fullPath) + QStringLiteral(": ") + file.status.GetStatusText());
        }
        // Reset for the next group, whose command sets it again if it prints its own objects.
        console.filesReported = false;
        failed = failed || result.failed > 0 || anyFailure;
    };
    if (!paths.loadEach(inv.positional, workspace, prefix, console, runGroup))
        failed = true;
    return failed ? ExitFailed : ExitOk;
}

int runV2PageWrite(const Invocation& inv, Console& console, const WriteTagsRequest& request)
{
    return runBatchOverPaths(inv, console, [&](BatchContext& c) {
        // The request is shared by all groups, so the setting goes into a copy.
        WriteTagsRequest r = request;
        r.preserveTimes = c.settings.prefs.preserveTime;
        // The general run selects the ID3v1 list unless --v2 was given, but this write walks the
        // ID3v2 list.
        c.workspace.list(ListKind::V2).SelectAllItems();
        return WriteTags(c.workspace, r);
    });
}

} // namespace zr::cli
