/*
 * Prepares rename requests from the command line and the settings, and prints planned moves for a
 * dry run. namingRequest first picks one source for the format texts, then parses those in use
 * into the request. printPlan sends each row to standard output or standard error and counts it in
 * the result it returns.
 */
#include "NamingCli.h"

#include "CliSettings.h"
#include "JsonLines.h"
#include "formats/DirFormatParse.h"
#include "formats/FormatParse.h"

namespace zr::cli {

namespace {

int printedUsageError(Console& console, const QStringList& messages)
{
    for (const QString& m : messages)
        console.err(m);
    return ExitUsage;
}

} // namespace

int namingRequest(const Invocation& inv, Console& console, NamingFormats formats, RenameRequest& request)
{
    const settings::Settings& settings = commandSettings(inv, console);
    request.part = inv.tagVersion == 2 ? TagPart::Id3v2 : TagPart::Id3v1;
    request.options = settings.formats.rename;
    request.preserveTimes = settings.prefs.preserveTime;

    const QString fileOption = QStringLiteral("format");
    const QString dirOption = QStringLiteral("dirformat");
    // The choice is all or nothing: one format option given switches off both boxes of the
    // settings. With only --format, useDirFormat is false even if the settings tick the directory
    // box. With DirOnly, --format does not count as given and useFileFormat stays false.
    const bool given = inv.has(dirOption) || (formats == NamingFormats::FileAndDir && inv.has(fileOption));
    QString fileText;
    QString dirText;
    if (given) {
        request.useFileFormat = formats == NamingFormats::FileAndDir && inv.has(fileOption);
        request.useDirFormat = inv.has(dirOption);
        fileText = inv.value(fileOption);
        dirText = inv.value(dirOption);
    } else {
        request.useFileFormat = formats == NamingFormats::FileAndDir && settings.formats.file.use;
        request.useDirFormat = settings.formats.dir.use;
        fileText = settings.formats.file.current;
        dirText = settings.formats.dir.current;
    }
    // Only a format in use is parsed, so a bad text behind an unticked box causes no error. When
    // parsing fails, the request is left partly filled and must not be used.
    if (request.useFileFormat) {
        CFormatParse parse(fileText);
        if (!parse.Parse())
            return printedUsageError(console, parse.messages());
        request.fileFormat = parse.result();
    }
    if (request.useDirFormat) {
        CDirFormatParse parse(dirText);
        if (!parse.Parse())
            return printedUsageError(console, parse.messages());
        request.dirFormat = parse.result();
    }
    return ExitOk;
}

BatchResult printPlan(Console& console, const QList<PlannedMove>& plan)
{
    BatchResult result;
    result.total = int(plan.size());
    // Set even for an empty plan: with --json the rows printed here are the per-file objects.
    console.filesReported = console.json;
    for (const PlannedMove& move : plan) {
        if (console.json) {
            QJsonObject report = fileReport(move.oldPath, move.failure);
            if (move.failure.isOk())
                insertPath(report, QStringLiteral("new_path"), move.newPath);
            console.out(jsonLine(report));
        }
        // With --json a failing row appears twice: as an object on standard output, and as text on
        // standard error.
        if (move.failure.isOk()) {
            if (!console.json)
                console.outLine(shownPath(move.oldPath) + QLatin1Char('\t') + shownPath(move.newPath));
            ++result.succeeded;
        } else {
            console.err(shownPath(move.oldPath) + QStringLiteral(": ") + move.failure.GetStatusText());
            ++result.failed;
        }
    }
    return result;
}

} // namespace zr::cli
