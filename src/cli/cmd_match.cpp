/*
 * Tries a filename or directory format on names from the command line and prints the values it
 * extracts, one tab-separated line for each name. runMatch picks one of two paths, and each parses
 * its format once before looping over the names. A format that does not parse prints its messages
 * and ends as a usage error, with no result lines. A name that does not fit gives an empty line
 * and leaves the exit code at success, so output lines stay in step with the arguments.
 */
#include "Cli.h"

#include "formats/DirFormatParse.h"
#include "formats/FolderLevels.h"
#include "formats/FormatParse.h"
#include "formats/MatchName.h"

#include <QFileInfo>

namespace zr::cli {

namespace {

void printMessages(Console& console, const QStringList& messages)
{
    for (const QString& m : messages)
        console.err(m);
}

int matchFilenames(const QString& format, const QStringList& names, Console& console)
{
    CFormatParse parse(format);
    if (!parse.Parse()) {
        printMessages(console, parse.messages());
        return ExitUsage;
    }
    // The name is handed over as typed; no extension is removed and the disk is not consulted
    // here.
    for (const QString& name : names)
        console.outLine(MatchName(name, parse.result()).join(QLatin1Char('\t')));
    return ExitOk;
}

// The values of every paired level, top level first; nothing when no level
// pairs with a folder or a paired level with tokens does not fit.
QStringList folderValues(const CParsedDirFormat& format, const QString& path)
{
    QStringList all;
    // The pairing decides which folder belongs to which level. Without pairs the loop does not run
    // and the empty list is returned.
    const QList<LevelPair> pairs = PairLevels(format, path);
    for (const LevelPair& pair : pairs) {
        const CParsedFormat& level = format.levelList.at(pair.level);
        // A level of plain text has no value to give. It is skipped before matching, since its
        // empty result would otherwise look like a mismatch.
        if (level.tokenList.isEmpty())
            continue;
        const QStringList values = MatchName(pair.folder, level);
        // One level that does not fit discards the values already gathered: if the artist level
        // matches and the album level does not, nothing is returned, not a half-filled line.
        if (values.isEmpty())
            return {};
        all << values;
    }
    return all;
}

int matchFolders(const QString& format, const QStringList& paths, Console& console)
{
    CDirFormatParse parse(format);
    if (!parse.Parse()) {
        printMessages(console, parse.messages());
        return ExitUsage;
    }
    // A relative path such as "song.mp3" names no folders by itself, so it is made absolute to
    // give the levels something to pair with.
    for (const QString& path : paths)
        console.outLine(folderValues(parse.result(), QFileInfo(path).absoluteFilePath()).join(QLatin1Char('\t')));
    return ExitOk;
}

int runMatch(const Invocation& inv, Console& console)
{
    const bool file = inv.has(QStringLiteral("format"));
    const bool dir = inv.has(QStringLiteral("dirformat"));
    // Equal flags mean both or neither; the format text is read only after this, from the one
    // option that is present.
    if (file == dir) {
        console.err(QStringLiteral("zurerudiz-cli: match needs exactly one of --format and --dirformat"));
        return ExitUsage;
    }
    if (inv.positional.isEmpty()) {
        console.err(QStringLiteral("zurerudiz-cli: match needs at least one NAME or PATH"));
        return ExitUsage;
    }
    if (file)
        return matchFilenames(inv.value(QStringLiteral("format")), inv.positional, console);
    return matchFolders(inv.value(QStringLiteral("dirformat")), inv.positional, console);
}

const Registrar registrar({
    QStringLiteral("match"),
    61,
    QStringLiteral("--format F NAME... | --dirformat D PATH..."),
    QStringLiteral("prints the values a file name (without extension) or a file's folders yield, tab-separated, "
                   "one line each (empty when it does not fit)"),
    {
        { QStringLiteral("format"), true, QStringLiteral("F"),
            QStringLiteral("a filename format, e.g. \"<Artist> - <Title>\"") },
        { QStringLiteral("dirformat"), true, QStringLiteral("D"),
            QStringLiteral("a directory format, e.g. \"<Current Folder>/<Artist>/<Album>/\"") },
    },
    runMatch,
});

} // namespace

} // namespace zr::cli
