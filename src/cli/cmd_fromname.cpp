// fromname: Write Tags with the format boxes ticked and no editor field.
#include "BatchCli.h"

#include "CliSettings.h"
#include "commands/WriteTags.h"
#include "formats/DirFormatParse.h"
#include "formats/FormatParse.h"

#include <QDir>
#include <QFileInfo>

namespace zr::cli {

namespace {

const QString kCommand = QStringLiteral("fromname");

void printMessages(Console& console, const QStringList& messages)
{
    for (const QString& m : messages)
        console.err(m);
}

int runFromName(const Invocation& inv, Console& console)
{
    const settings::Settings& settings = commandSettings(inv, console);
    WriteTagsRequest request;
    request.v1.fields = FieldSet::none();
    request.v2.fields = FieldSet::none();
    // --format and --dirformat tick their boxes; with neither, the boxes and
    // current formats of the settings, as "rename" takes them. Settings that
    // tick neither give the filename format: tagging from names is the
    // command's point.
    QString fileText = inv.value(QStringLiteral("format"));
    QString dirText = inv.value(QStringLiteral("dirformat"));
    request.useFilenameFormat = inv.has(QStringLiteral("format"));
    request.useDirectoryFormat = inv.has(QStringLiteral("dirformat"));
    if (!request.useFilenameFormat && !request.useDirectoryFormat) {
        fileText = settings.formats.file.current;
        dirText = settings.formats.dir.current;
        request.useFilenameFormat = settings.formats.file.use || !settings.formats.dir.use;
        request.useDirectoryFormat = settings.formats.dir.use;
    }

    if (request.useFilenameFormat) {
        CFormatParse parse(fileText);
        if (!parse.Parse()) {
            printMessages(console, parse.messages());
            return ExitUsage;
        }
        request.fileFormat = parse.result();
    }
    if (request.useDirectoryFormat) {
        CDirFormatParse parse(dirText);
        if (!parse.Parse()) {
            printMessages(console, parse.messages());
            return ExitUsage;
        }
        request.dirFormat = parse.result();
    }

    // Folder names are matched from the full path: a relative PATH such as
    // "." must not give "." as a folder name.
    Invocation absolute = inv;
    for (QString& path : absolute.positional)
        path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());

    return runBatchOverPaths(absolute, console, [&](BatchContext& c) {
        WriteTagsRequest r = request;
        r.part = fieldsOf(c.list);
        r.preserveTimes = c.settings.prefs.preserveTime;
        return WriteTags(c.workspace, r);
    });
}

const Registrar registrar({
    kCommand,
    31,
    QStringLiteral("[--format F] [--dirformat D] PATH..."),
    QStringLiteral("fills the ID3v1.1 tag (--v2: the ID3v2.x tag) of every file from its name (--format) and its "
                   "folders (--dirformat), folders last; with neither option, by the format boxes and current "
                   "formats of the settings (none ticked: the filename format)"),
    {
        { QStringLiteral("format"), true, QStringLiteral("F"),
            QStringLiteral("filename format, e.g. \"<Artist> - <Title>\"") },
        { QStringLiteral("dirformat"), true, QStringLiteral("D"),
            QStringLiteral("directory format, e.g. \"<Current Folder>/<Artist>/<Album>/\"") },
    },
    &runFromName,
    true,
});

} // namespace

} // namespace zr::cli
