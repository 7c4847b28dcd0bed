/*
 * Sorts PATH arguments into folders and directly named MP3 files, then loads them group by group.
 * classify runs first and keeps the valid files; loadEach walks the same paths again and calls the
 * callback after each load, while the workspace holds that group. Problems are reported and the
 * walk goes on.
 */
#include "PathArguments.h"

#include "Cli.h"
#include "platform/FileSystem.h"
#include "platform/Strings.h"
#include "workspace/Workspace.h"

namespace zr::cli {

PathArguments PathArguments::classify(const QStringList& paths, const QString& errorPrefix, Console& console)
{
    PathArguments out;
    for (const QString& path : paths) {
        // Folders are neither collected nor checked here; loadEach opens them and reports those it
        // cannot read.
        if (isDirectory(path))
            continue;
        if (!exists(path)) {
            console.err(errorPrefix + shownPath(path) + QStringLiteral(": No such file or directory"));
            out.bad = true;
        } else if (!text::hasMp3Extension(path)) {
            console.err(
                errorPrefix + shownPath(path) + QStringLiteral(": not an MP3 file (the name must end in .mp3)"));
            out.bad = true;
        } else {
            out.files << path;
        }
    }
    return out;
}

bool PathArguments::loadEach(const QStringList& paths, Workspace& workspace, const QString& errorPrefix,
    Console& console, const std::function<void()>& group) const
{
    bool allRead = true;
    bool filesDone = false;
    for (const QString& path : paths) {
        if (isDirectory(path)) {
            const LoadResult loaded = workspace.OpenFolder(path);
            // A missing folder gets no group call; one with unreadable subfolders does, though the
            // result is still false.
            if (loaded.outcome == LoadResult::Outcome::FolderMissing) {
                console.err(errorPrefix + shownPath(path) + QStringLiteral(": the folder cannot be read"));
                allRead = false;
                continue;
            }
            for (const QString& folder : loaded.unreadableFolders) {
                console.err(errorPrefix + shownPath(folder) + QStringLiteral(": the folder cannot be read"));
                allRead = false;
            }
            // For a.mp3, dir, b.mp3 both files load at a.mp3, then dir; b.mp3 is then passed over.
            // A path that classify rejected is not in `files` and is skipped without a second
            // message.
            group();
        } else if (!filesDone && files.contains(path)) {
            filesDone = true;
            workspace.loadFiles(files);
            group();
        }
    }
    return allRead;
}

} // namespace zr::cli
