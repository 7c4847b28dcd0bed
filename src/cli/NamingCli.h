#pragma once

#include "BatchCli.h"
#include "commands/NamingPlans.h"
#include "commands/RenameCommands.h"

namespace zr::cli {

// Which format options a naming command takes.
enum class NamingFormats { FileAndDir, DirOnly };

// Fills a rename request from the command line and the settings: the part
// (--v2: ID3v2.x, else ID3v1.1), the rename options and
// preserve-times from the settings, and the formats: --format ticks the
// filename box with its format, --dirformat the directory box with its
// format; with neither given, the settings' boxes and current formats.
// An invalid format prints the parser's messages on standard error and
// returns ExitUsage; otherwise ExitOk.
int namingRequest(const Invocation& inv, Console& console, NamingFormats formats, RenameRequest& request);

// --dry-run: prints "OLD<TAB>NEW" for each row that would succeed on
// standard output and "OLD: ERROR: ..." for each that would fail on standard
// error. The result counts the rows but reports no run (no status line).
BatchResult printPlan(Console& console, const QList<PlannedMove>& plan);

} // namespace zr::cli
