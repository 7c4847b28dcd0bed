/*
 * Builds new names and folders from a tag record and carries them out on disk. For a rename, the
 * RenamedPath overloads compute the path without touching the disk, and renameFileTo then performs
 * it. For a move, BuildFolderList gives the folder parts, FolderChain turns them into full paths,
 * and MoveIntoFolders creates these, moves the file and tidies up behind it. Failures on disk
 * surface as FileException, and both operations return the path the file has afterwards.
 */
#include "formats/Renaming.h"

#include "formats/FileMove.h"
#include "formats/NameBuilder.h"
#include "formats/Tokens.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <sys/stat.h>

namespace zr {

namespace {

// A file name holds at most 255 bytes (UTF-8): the built part is cut, never
// inside a character, so that it fits with its appendices and extension.
QString fitFileName(const QString& name, int keptTail)
{
    // The limit counts bytes while keptTail counts characters, so the two are converted
    // separately. With a tail of " - 128.mp3" (10 bytes) the head may take 245 bytes: 245 ASCII
    // letters, or 122 letters of two bytes each.
    constexpr qsizetype kMaxNameBytes = 255;
    if (name.toUtf8().size() <= kMaxNameBytes || keptTail >= name.size())
        return name;
    const QString tail = name.right(keptTail);
    QString head = name.left(name.size() - keptTail);
    qsizetype budget = kMaxNameBytes - tail.toUtf8().size();
    qsizetype end = 0;
    qsizetype bytes = 0;
    while (end < head.size()) {
        // A character outside the basic plane takes two QChars; measuring and skipping them
        // together keeps the pair whole.
        const qsizetype width = head[end].isHighSurrogate() && end + 1 < head.size() ? 2 : 1;
        const qsizetype size = head.mid(end, width).toUtf8().size();
        if (bytes + size > budget)
            break;
        bytes += size;
        end += width;
    }
    head.truncate(end);
    // The cut can fall just after a space, which would otherwise stand before the appendix or the
    // extension.
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    return head + tail;
}

// One body serves both record types; the record only matters to the BuildName call.
template <typename Record>
QString renamedPath(const QString& path, const CParsedFormat& format, const Record& record, const QString& bitrateText,
    const QString& modeText, const RenameOptions& options, FrontEnd* fe)
{
    QString name = BuildName(format, record, options, NameKind::FileName, fe);
    // The empty path travels on to renameFileTo, which raises BadPath for it.
    if (name.isEmpty())
        return {};
    QString appended;
    if (options.appendBitrate)
        appended += QStringLiteral(" - ") + bitrateText;
    if (options.appendMode)
        appended += QStringLiteral(" - ") + modeText;
    // The last four characters are the extension, so "Song.mp3" with " - 128" becomes "Song -
    // 128.mp3".
    name.insert(name.size() - 4, appended);
    // Cleaning comes after the insertion so that the bitrate and mode texts are covered as well.
    name = CleanFileName(name);
    // A name of forbidden characters only would leave a hidden ".mp3".
    if (name.size() <= 4)
        return {};
    name = fitFileName(name, int(appended.size()) + 4);
    return path.left(path.lastIndexOf(kDirSeparator) + 1) + name;
}

// An empty part would double the separator, and "." or ".." would make the path point to a folder
// other than the one its text suggests.
bool usableFolderName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..");
}

void makeFolder(const QString& folder, QStringList* created)
{
    if (isDirectory(folder))
        return;
    if (::mkdir(nativePath(folder).constData(), 0777) == 0) {
        if (created)
            created->append(folder);
        return;
    }
    // Saved at once, because the isDirectory call below may overwrite errno.
    const int err = errno;
    // Someone else may have made the folder since the first check. That counts as success, but it
    // is not added to `created`, which lists only folders made here.
    if (isDirectory(folder))
        return;
    // A file in the way: name the real trouble.
    throw FileException::fromErrno(folder, err == EEXIST ? ENOTDIR : err);
}

} // namespace

QString RenamedPath(const QString& path, const CParsedFormat& format, const structID3v11& record,
    const QString& bitrateText, const QString& modeText, const RenameOptions& options, FrontEnd* fe)
{
    return renamedPath(path, format, record, bitrateText, modeText, options, fe);
}

QString RenamedPath(const QString& path, const CParsedFormat& format, const structID3v2x& record,
    const QString& bitrateText, const QString& modeText, const RenameOptions& options, FrontEnd* fe)
{
    return renamedPath(path, format, record, bitrateText, modeText, options, fe);
}

QString renameFileTo(const QString& path, const QString& builtPath)
{
    // Raised before anything touches the file.
    if (builtPath.isEmpty())
        throw FileException(FileCause::BadPath, 0, path);
    // The name may change here, so callers must go on with the returned path and not with
    // builtPath.
    const QString newPath = withValidName(builtPath);
    makeWritable(path);
    renameNoReplace(path, newPath);
    return newPath;
}

QString RenameByFilenameFormat(const QString& path, const CParsedFormat& format, const structID3v11& record,
    const QString& bitrateText, const QString& modeText, const RenameOptions& options, FrontEnd* fe)
{
    return renameFileTo(path, RenamedPath(path, format, record, bitrateText, modeText, options, fe));
}

QString RenameByFilenameFormat(const QString& path, const CParsedFormat& format, const structID3v2x& record,
    const QString& bitrateText, const QString& modeText, const RenameOptions& options, FrontEnd* fe)
{
    return renameFileTo(path, RenamedPath(path, format, record, bitrateText, modeText, options, fe));
}

QStringList FolderChain(const QStringList& folderList)
{
    if (folderList.isEmpty())
        return {};
    QString target = folderList.first();
    // Trailing separators go so that each join below adds exactly one: "/music/" and "A" give
    // "/music/A", and "/" becomes empty so that "A" gives "/A".
    while (target.endsWith(kDirSeparator))
        target.chop(1);
    QStringList chain;
    // The root itself ("/" when the list starts with an empty part).
    chain << (target.isEmpty() ? QString(kDirSeparator) : target);
    // For "/music/", "", "A", "..", "B" the chain is "/music", "/music/A", "/music/A/B".
    for (qsizetype i = 1; i < folderList.size(); ++i) {
        if (!usableFolderName(folderList.at(i)))
            continue;
        target += kDirSeparator + folderList.at(i);
        chain << target;
    }
    return chain;
}

QString MoveIntoFolders(const QString& path, const QStringList& folderList, QStringList* created)
{
    const QStringList chain = FolderChain(folderList);
    if (chain.isEmpty())
        return path;
    // Starts at 1 because element 0 is the root, which is expected to exist and is never created.
    // The outermost folder comes first, since mkdir makes one level at a time.
    for (qsizetype i = 1; i < chain.size(); ++i)
        makeFolder(chain.at(i), created);
    QString target = chain.last();
    if (!target.endsWith(kDirSeparator))
        target += kDirSeparator;
    const QString newPath = target + nameOf(path);
    // The file is already in place, so neither the move nor the cleanup runs.
    if (newPath == path)
        return path;
    moveFileNoReplace(path, newPath);

    const QString oldFolder = folderOf(path);
    const QString newFolder = folderOf(newPath);
    // Runs after the move, as the file itself kept the old folder from being empty. Moving
    // "/music/A/B/x.mp3" to "/music" lets "B" and then "A" go if nothing else is in them.
    if (isAncestorFolder(newFolder, oldFolder))
        removeEmptiedFolders(oldFolder, newFolder);
    return newPath;
}

QString MoveIntoFolders(const QString& path, const CParsedDirFormat& format, const structID3v11& record,
    const RenameOptions& options, FrontEnd* fe, QStringList* created)
{
    return MoveIntoFolders(path, BuildFolderList(format, path, record, options, fe), created);
}

QString MoveIntoFolders(const QString& path, const CParsedDirFormat& format, const structID3v2x& record,
    const RenameOptions& options, FrontEnd* fe, QStringList* created)
{
    return MoveIntoFolders(path, BuildFolderList(format, path, record, options, fe), created);
}

} // namespace zr
