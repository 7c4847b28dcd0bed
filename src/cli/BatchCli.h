#pragma once

#include "Cli.h"
#include "batch/BatchFrame.h"
#include "commands/WriteTags.h"
#include "settings/Settings.h"

#include <functional>

namespace zr::cli {

// What a file-changing command gets: the loaded files with every row of the
// chosen list selected (--v1: the ID3v1.1 list, the default; --v2: the
// ID3v2.x list), the settings in effect, and the console.
struct BatchContext {
    Workspace& workspace;
    ListKind list;
    const settings::Settings& settings;
    Console& console;
    const Invocation& invocation;
};

using BatchRunner = std::function<BatchResult(BatchContext& context)>;

// Loads every PATH as `list` does (each folder on its own, with -r its
// subfolders; files named directly as one list), selects every row of the
// chosen list and runs the command once per loaded group. After each run it
// prints the final status line ("Status: Mass Tagged 10 of 10 Files") on
// standard output (--json: one object per file, each as the file is done)
// and one line per failed file ("PATH: STATUS", control characters of the
// name escaped) on standard error. Returns 0 when every file is OK, 1 when any failed or a PATH could
// not be read, 2 when no PATH was given.
int runBatchOverPaths(const Invocation& inv, Console& console, const BatchRunner& run);

// Runs a write of the lyrics or picture page (request.part Lyrics or Picture) over
// every loaded file: those pages walk the ID3v2.x list. Preserve-times comes
// from the settings.
int runV2PageWrite(const Invocation& inv, Console& console, const WriteTagsRequest& request);

} // namespace zr::cli
