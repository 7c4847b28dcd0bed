// mkdirs: "Create Directory" over every loaded file.
#include "NamingCli.h"

#include "commands/NamingTexts.h"

namespace zr::cli {

namespace {

int runMkdirs(const Invocation& inv, Console& console)
{
    RenameRequest request;
    // namingRequest fills the request from the options or settings. Its code is passed on
    // unchanged when it is not ExitOk, and the request is then not used.
    if (const int code = namingRequest(inv, console, NamingFormats::DirOnly, request); code != ExitOk)
        return code;
    // A request can be well formed and still have no directory format switched on. Without one
    // there are no folders to build, so the command stops before loading anything.
    if (!request.useDirFormat) {
        console.err(namingtext::checkDirectoryFormatBox()
            + QStringLiteral(" (give --dirformat, or tick \"Use Directory Format\" in the settings)"));
        return ExitUsage;
    }
    const bool dryRun = inv.has(QStringLiteral("dry-run"));
    // The return type is spelled out so that both branches give a BatchResult. A dry run takes the
    // planning call with the same request and prints that plan; CreateDirectories is not reached.
    return runBatchOverPaths(inv, console, [&](BatchContext& c) -> BatchResult {
        if (dryRun)
            return printPlan(console, PlanCreateDirectories(c.workspace, request));
        return CreateDirectories(c.workspace, request);
    });
}

const Registrar registrar({
    QStringLiteral("mkdirs"),
    51,
    QStringLiteral("[--dirformat D] [--dry-run] PATH..."),
    QStringLiteral("moves each file into the folders the directory format builds from its tag, creating them "
                   "(by default the directory format of the settings, when ticked there)"),
    {
        { QStringLiteral("dirformat"), true, QStringLiteral("D"),
            QStringLiteral("a directory format, e.g. \"<Current Folder>/<Artist>/<Album>/\"") },
        { QStringLiteral("dry-run"), false, {}, QStringLiteral("print each old and new path, change nothing") },
    },
    runMkdirs,
    true,
});

} // namespace

} // namespace zr::cli
