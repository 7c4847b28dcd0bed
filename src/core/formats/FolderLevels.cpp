/*
 * Cuts a file's path into folder names and matches them with the levels of a directory format. An
 * absolute root is matched from the top, using only the folders below it; a current-folder root is
 * matched from the bottom, using every folder of the path. In both cases the shorter of the two
 * lists decides how many pairs there are.
 */
#include "formats/FolderLevels.h"

#include "formats/Tokens.h"
#include "platform/Strings.h"

namespace zr {

QStringList SplitFolders(const QString& path, const QString& root)
{
    QStringList folders;
    QString r = root;
    // The root "/" becomes empty here, and then no prefix is demanded of the path.
    while (r.endsWith(kDirSeparator))
        r.chop(1);
    QString rest = path;
    if (!r.isEmpty()) {
        // Below the root means: the root and a divider at the very start.
        if (!rest.startsWith(r + kDirSeparator))
            return folders;
        // The divider after the root stays in front, as the loop below needs one before each
        // folder it takes.
        rest = rest.mid(r.size());
    }
    const qsizetype nameAt = rest.lastIndexOf(kDirSeparator);
    if (nameAt < 0)
        return folders;
    rest.truncate(nameAt);
    // Works from the end: "/Band/Album" yields Album, then "/Band" yields Band, and the empty rest
    // ends the loop. Text before the first divider is not counted.
    while (rest.contains(kDirSeparator)) {
        const qsizetype at = rest.lastIndexOf(kDirSeparator);
        folders.prepend(text::trimRight(rest.mid(at + 1)));
        rest = text::trimLeft(rest.left(at));
    }
    return folders;
}

namespace {

// Every folder of the path's folder part, top down; a relative path counts
// its first component too.
QStringList allFolders(const QString& path)
{
    const qsizetype nameAt = path.lastIndexOf(kDirSeparator);
    if (nameAt < 0)
        return {};
    QStringList folders;
    for (const QString& part : path.left(nameAt).split(kDirSeparator, Qt::SkipEmptyParts))
        folders << text::trimRight(part);
    return folders;
}

} // namespace

QList<LevelPair> PairLevels(const CParsedDirFormat& format, const QString& path)
{
    QList<LevelPair> pairs;
    const qsizetype levels = format.levelList.size();
    if (format.hasCurrentFolderRoot()) {
        const QStringList folders = allFolders(path);
        const qsizetype n = std::min(levels, folders.size());
        // With 3 levels and 2 folders, n is 2: level 1 gets folder 0 and level 2 gets folder 1, so
        // the file's own folder meets the last level.
        for (qsizetype i = 0; i < n; ++i)
            pairs.append({ int(levels - n + i), folders.at(folders.size() - n + i) });
    } else {
        const QStringList folders = SplitFolders(path, format.root);
        const qsizetype n = std::min(levels, folders.size());
        for (qsizetype i = 0; i < n; ++i)
            pairs.append({ int(i), folders.at(i) });
    }
    return pairs;
}

} // namespace zr
