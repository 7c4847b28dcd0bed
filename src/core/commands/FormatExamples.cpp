/*
 * Builds preview texts by running the format parsers, the name matcher and the path builders on
 * one file's path and tag. Parsing comes first, and a format that fails yields the parser's
 * messages in place of a result. The filename and directory previews list the token and value
 * pairs taken from a path; the rename preview works the other way, from tag to path, and carries
 * the new name into the folder step.
 */
#include "commands/FormatExamples.h"

#include "formats/DirFormatParse.h"
#include "formats/FolderLevels.h"
#include "formats/FormatParse.h"
#include "formats/MatchName.h"
#include "formats/NameBuilder.h"
#include "formats/NameTagging.h"
#include "formats/Renaming.h"
#include "workspace/FileLoader.h"

namespace zr {

namespace {

// The parser's messages as one line, "Invalid Format" last.
QString notValid(const QStringList& messages)
{
    return QStringLiteral("Not valid: ") + messages.join(QStringLiteral(" / "));
}

// "<Artist> = Band, <Title> = Song"; "<Ignore>" places are left out.
QString describeValues(const CParsedFormat& format, const QStringList& values)
{
    QStringList parts;
    // Tokens and values are paired by position, and the shorter list ends the loop. A token that
    // findToken does not know is still shown; just the ignored ones are dropped.
    for (qsizetype i = 0; i < format.tokenList.size() && i < values.size(); ++i) {
        const TokenInfo* token = findToken(format.tokenList[i]);
        if (token && token->code == TokenCode::Ignore)
            continue;
        parts << format.tokenList[i] + QStringLiteral(" = \u201c") + values[i] + QStringLiteral("\u201d");
    }
    return parts.isEmpty() ? QStringLiteral("(every value is ignored)") : parts.join(QStringLiteral(", "));
}

QString nameOf(const QString& path)
{
    // Without a separator lastIndexOf gives -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(kDirSeparator) + 1);
}

} // namespace

QString FilenameFormatExample(const QString& format, const QString& path)
{
    CFormatParse parse(format);
    if (!parse.Parse())
        return notValid(parse.messages());
    const QString name = FileNameForMatching(path);
    const QStringList values = MatchName(name, parse.result());
    // An empty list means no match; a match whose values are all ignored gets its own text from
    // describeValues.
    if (values.isEmpty())
        return QStringLiteral("\u201c%1\u201d does not fit this format: nothing is taken from it").arg(name);
    return describeValues(parse.result(), values);
}

QString DirectoryFormatExample(const QString& format, const QString& path)
{
    CDirFormatParse parse(format);
    if (!parse.Parse())
        return notValid(parse.messages());
    const CParsedDirFormat& dir = parse.result();
    QStringList lines;
    for (const LevelPair& pair : PairLevels(dir, path)) {
        const CParsedFormat& level = dir.levelList.at(pair.level);
        QString line = QStringLiteral("\u201c%1\u201d: ").arg(pair.folder);
        // A level without tokens has no values to take, so it is answered here and not mistaken
        // for a failed match.
        if (level.tokenList.isEmpty()) {
            line += QStringLiteral("a fixed folder, no values");
        } else {
            const QStringList values = MatchName(pair.folder, level);
            line += values.isEmpty() ? QStringLiteral("does not fit its level") : describeValues(level, values);
        }
        lines << line;
    }
    if (lines.isEmpty())
        return QStringLiteral("No folder of this file lies at a level of this format: nothing is taken");
    return lines.join(QLatin1Char('\n'));
}

QString RenameExample(const QString& fileFormat, const QString& dirFormat, const LoadedFile& file, ListKind kind,
    const RenameOptions& options)
{
    const QString path = file.path.fullPath;
    QStringList lines;
    // Stays the current path unless the name part succeeds, so the folder part also works alone or
    // after a name format that failed.
    QString newPath = path;
    if (!fileFormat.isEmpty()) {
        CFormatParse parse(fileFormat);
        if (!parse.Parse()) {
            lines << QStringLiteral("Name: ") + notValid(parse.messages());
        } else {
            const QString bitrate = file.mpeg.text(structszMpgHeader::Bitrate);
            const QString mode = file.mpeg.text(structszMpgHeader::Mode);
            const QString to = kind == ListKind::V1
                ? RenamedPath(path, parse.result(), file.v1, bitrate, mode, options)
                : RenamedPath(path, parse.result(), file.v2, bitrate, mode, options);
            if (to.isEmpty()) {
                lines << QStringLiteral("Name: the tag gives no name; the file keeps \u201c%1\u201d").arg(nameOf(path));
            } else {
                lines << QStringLiteral("Name: ") + nameOf(to);
                newPath = to;
            }
        }
    }
    if (!dirFormat.isEmpty()) {
        CDirFormatParse parse(dirFormat);
        if (!parse.Parse()) {
            lines << QStringLiteral("Folder: ") + notValid(parse.messages());
        } else {
            // Starts from newPath, so that both lines describe one combined rename.
            const QStringList folders = kind == ListKind::V1
                ? BuildFolderList(parse.result(), newPath, file.v1, options)
                : BuildFolderList(parse.result(), newPath, file.v2, options);
            // The last entry is the folder the file ends up in; an empty chain means no move.
            const QStringList chain = FolderChain(folders);
            lines << (chain.isEmpty() ? QStringLiteral("Folder: the file stays where it is")
                                      : QStringLiteral("Folder: ") + chain.last());
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace zr
