// rename: "Rename Files" over every loaded file.
#include "NamingCli.h"

namespace zr::cli {

namespace {

int runRename(const Invocation& inv, Console& console)
{
    RenameRequest request;
    // namingRequest fills the request from the options and settings. Any code but ExitOk is handed
    // on at once, before a file is loaded.
    if (const int code = namingRequest(inv, console, NamingFormats::FileAndDir, request); code != ExitOk)
        return code;
    // With neither format there is no new name or folder to work out, so this counts as a usage
    // error and not as an empty success.
    if (!request.useFileFormat && !request.useDirFormat) {
        console.err(QStringLiteral("zurerudiz-cli rename: no format in use: give --format or --dirformat, or tick "
                                   "\"Use Filename Format\" or \"Use Directory Format\" in the settings"));
        return ExitUsage;
    }
    const bool dryRun = inv.has(QStringLiteral("dry-run"));
    // The return type is written out so that both branches give a BatchResult, whichever call
    // supplies it.
    return runBatchOverPaths(inv, console, [&](BatchContext& c) -> BatchResult {
        // The plan is made from the same workspace and request as a real run, and the return keeps
        // RenameFiles from being reached.
        if (dryRun)
            return printPlan(console, PlanRenameFiles(c.workspace, request));
        return RenameFiles(c.workspace, request);
    });
}

const Registrar registrar({
    QStringLiteral("rename"),
    50,
    QStringLiteral("[--format F] [--dirformat D] [--dry-run] PATH..."),
    QStringLiteral("renames each file from its tag with the filename format and/or moves it into the folders of the "
                   "directory format (by default the formats ticked in the settings); never replaces a file"),
    {
        { QStringLiteral("format"), true, QStringLiteral("F"),
            QStringLiteral("rename with this filename format, e.g. \"<Artist> - <Title>\"") },
        { QStringLiteral("dirformat"), true, QStringLiteral("D"),
            QStringLiteral("move into the folders of this directory format") },
        { QStringLiteral("dry-run"), false, {}, QStringLiteral("print each old and new path, change nothing") },
    },
    runRename,
    true,
});

} // namespace

} // namespace zr::cli
