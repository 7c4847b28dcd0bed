// number: Number Tracks.
#include "BatchCli.h"

#include "commands/NumberTracks.h"

#include <QFileInfo>

namespace zr::cli {

namespace {

// Checks the options once, builds a request shared by all paths, and lets the batch callback add
// what depends on the loaded list.
int runNumber(const Invocation& inv, Console& console)
{
    const QString prefix = QStringLiteral("zurerudiz-cli number: ");
    NumberTracksRequest request;
    if (inv.has(QStringLiteral("start"))) {
        bool ok = false;
        request.start = inv.value(QStringLiteral("start")).toInt(&ok);
        // Both tests are needed: "abc" and a number too large for an int clear ok, while "0" and
        // "-3" convert well but are below 1.
        if (!ok || request.start < 1) {
            console.err(prefix + QStringLiteral("--start needs a number of 1 or more"));
            return ExitUsage;
        }
    }
    request.withTotal = inv.has(QStringLiteral("total"));
    request.perFolder = inv.has(QStringLiteral("per-folder"));
    // The check stands before the batch, so a request for "3/12" in the ID3v1.1 tag is refused
    // before any file is numbered.
    if (request.withTotal && inv.tagVersion != 2) {
        console.err(prefix + QStringLiteral("--total needs --v2 (an ID3v1.1 track is a number)"));
        return ExitUsage;
    }
    // Files named directly are numbered in the order they were named.
    for (const QString& path : inv.positional)
        if (QFileInfo(path).isFile())
            request.order << path;
    // Folders were left out of the order above, which keeps the files in argument order: "b.mp3
    // dir a.mp3" gives b.mp3, a.mp3. A file named twice is entered twice.
    return runBatchOverPaths(inv, console, [&](BatchContext& c) {
        // Works on a copy, so the list and time setting of one call do not leak into the shared
        // request. The start number is therefore the same for each call.
        NumberTracksRequest r = request;
        r.list = c.list;
        r.preserveTimes = c.settings.prefs.preserveTime;
        return NumberTracks(c.workspace, r);
    });
}

const Registrar registrar({
    QStringLiteral("number"),
    39,
    QStringLiteral("[--start N] [--total] [--per-folder] PATH..."),
    QStringLiteral("writes track numbers in the order of the list: files named directly in the order given, the "
                   "files of a folder sorted by name; each PATH is numbered on its own (--v2: the ID3v2 track, "
                   "else the ID3v1.1 track, at most 255)"),
    {
        { QStringLiteral("start"), true, QStringLiteral("N"), QStringLiteral("the first number (default 1)") },
        { QStringLiteral("total"), false, QString(),
            QStringLiteral("write \"3/12\": the number and how many files are numbered together (--v2 only)") },
        { QStringLiteral("per-folder"), false, QString(),
            QStringLiteral("start again in each folder (with -r, the files of each subfolder are numbered together)") },
    },
    &runNumber,
    true,
});

} // namespace

} // namespace zr::cli
