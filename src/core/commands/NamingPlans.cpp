/*
 * Works out renames and folder moves row by row against a simulated disk. planRows walks the
 * selection with one DiskView for the whole plan and runs a command's step on each row whose file
 * is present; the step asks the view whether names are free, records its moves there and puts the
 * result in the row's PlannedMove. The order of rows therefore matters, since each sees what the
 * ones before it left. The real disk is only queried, never changed.
 */
#include "commands/NamingPlans.h"

#include "formats/CaseCorrection.h"
#include "formats/NameBuilder.h"
#include "formats/Renaming.h"
#include "formats/Tokens.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"

#include <QSet>
#include <cerrno>
#include <sys/stat.h>

namespace zr {

namespace {

// The disk as the earlier rows of a plan would leave it: files moved away,
// files moved in and folders created, over what is really there.
class DiskView {
public:
    // Planned changes win over the disk. After a.mp3 is planned to become b.mp3, b.mp3 is taken
    // and a.mp3 is free, whatever exists() would say.
    bool occupied(const QString& path) const
    {
        if (m_in.contains(path) || m_folders.contains(path))
            return true;
        if (m_out.contains(path))
            return false;
        return exists(path);
    }
    bool isFolder(const QString& path) const
    {
        if (m_folders.contains(path))
            return true;
        if (m_in.contains(path) || m_out.contains(path))
            return false;
        return isDirectory(path);
    }
    // Whether two names reach one untouched file (a change of letter case on
    // a file system that ignores it).
    bool sameFile(const QString& a, const QString& b) const
    {
        if (m_in.contains(a) || m_in.contains(b) || m_out.contains(a) || m_out.contains(b))
            return false;
        struct stat sa, sb;
        // lstat looks at a link itself, so a symbolic link and its target count as two files;
        // equal device and inode mean one.
        return ::lstat(nativePath(a).constData(), &sa) == 0 && ::lstat(nativePath(b).constData(), &sb) == 0
            && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    void addFolder(const QString& path) { m_folders.insert(path); }
    void move(const QString& from, const QString& to)
    {
        // A path is in at most one of the two sets. With a to b and then c to a, m_out goes from
        // {a} to {c} and m_in ends as {b, a}.
        m_in.remove(from);
        m_out.insert(from);
        m_out.remove(to);
        m_in.insert(to);
    }

private:
    QSet<QString> m_in;
    QSet<QString> m_out;
    QSet<QString> m_folders;
};

CErrorStatus errnoStatus(const QString& path, int err)
{
    return CErrorStatus::fromException(FileException::fromErrno(path, err));
}

// A rename of `from` to `to` as renameFileTo would do it; OK or the failure.
CErrorStatus planRename(DiskView& disk, const QString& from, const QString& to)
{
    if (to.isEmpty())
        return CErrorStatus(0, int(FileCause::BadPath));
    // Checked before the equal-name shortcut, so a missing file fails even when its name would not
    // change.
    if (!disk.occupied(from))
        return errnoStatus(from, ENOENT);
    if (to == from)
        return {};
    if (disk.occupied(to) && !disk.sameFile(from, to))
        return errnoStatus(to, EEXIST);
    disk.move(from, to);
    return {};
}

// A move into the folders of `folderList` as MoveIntoFolders would do it.
CErrorStatus planMove(DiskView& disk, const QStringList& folderList, PlannedMove& plan)
{
    const QStringList chain = FolderChain(folderList);
    if (chain.isEmpty())
        return {};
    // The first folder has to exist already; only the ones below it may be created.
    if (!disk.isFolder(chain.first()))
        return errnoStatus(chain.first(), disk.occupied(chain.first()) ? ENOTDIR : ENOENT);
    // Folders are noted as they are passed, so a later row finds them present even if this file's
    // own move then fails.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (!disk.occupied(chain.at(i)))
            disk.addFolder(chain.at(i));
        else if (!disk.isFolder(chain.at(i)))
            return errnoStatus(chain.at(i), ENOTDIR);
    }
    plan.targetFolder = chain.last();
    QString target = chain.last();
    // A root folder already ends in the separator and must not get a second one.
    if (!target.endsWith(kDirSeparator))
        target += kDirSeparator;
    const QString to = target + nameOf(plan.newPath);
    // Already in the right folder: no move is recorded, but targetFolder stays set.
    if (to == plan.newPath)
        return {};
    if (!disk.occupied(plan.newPath))
        return errnoStatus(plan.newPath, ENOENT);
    if (disk.occupied(to))
        return errnoStatus(to, EEXIST);
    disk.move(plan.newPath, to);
    plan.newPath = to;
    return {};
}

template <typename Step> QList<PlannedMove> planRows(const Workspace& workspace, ListKind kind, Step step)
{
    const FileList& list = workspace.list(kind);
    DiskView disk;
    QList<PlannedMove> plans;
    for (int row = list.selection().next(-1); row >= 0; row = list.selection().next(row)) {
        PlannedMove plan;
        plan.row = row;
        plan.oldPath = list.GetItemPath(row);
        plan.newPath = plan.oldPath;
        // Every command fails a file that is gone (a refresh at the latest).
        plan.failure
            = disk.occupied(plan.oldPath) ? step(disk, list.fileAt(row), plan) : errnoStatus(plan.oldPath, ENOENT);
        // A rename may have set newPath before the folder move failed; a failed row reports its
        // old path.
        if (!plan.failure.isOk())
            plan.newPath = plan.oldPath;
        plans << plan;
    }
    return plans;
}

QStringList folderListFor(const RenameRequest& request, ListKind kind, const LoadedFile& file, const QString& path)
{
    return kind == ListKind::V1 ? BuildFolderList(request.dirFormat, path, file.v1, request.options)
                                : BuildFolderList(request.dirFormat, path, file.v2, request.options);
}

} // namespace

QList<PlannedMove> PlanRenameFiles(const Workspace& workspace, const RenameRequest& request)
{
    if (!request.useFileFormat && !request.useDirFormat)
        return {};
    const ListKind kind = listOf(request.part);
    return planRows(workspace, kind, [&](DiskView& disk, const LoadedFile& file, PlannedMove& plan) {
        if (request.useFileFormat) {
            const QString bitrate = file.mpeg.text(structszMpgHeader::Bitrate);
            const QString mode = file.mpeg.text(structszMpgHeader::Mode);
            const QString to = kind == ListKind::V1
                ? RenamedPath(plan.oldPath, request.fileFormat, file.v1, bitrate, mode, request.options)
                : RenamedPath(plan.oldPath, request.fileFormat, file.v2, bitrate, mode, request.options);
            const CErrorStatus status = planRename(disk, plan.oldPath, to);
            if (!status.isOk())
                return status;
            plan.newPath = to;
        }
        // The folders are built from the path after the rename, and planMove takes the file on
        // from there.
        if (request.useDirFormat)
            return planMove(disk, folderListFor(request, kind, file, plan.newPath), plan);
        return CErrorStatus();
    });
}

QList<PlannedMove> PlanCreateDirectories(const Workspace& workspace, const RenameRequest& request)
{
    if (!request.useDirFormat || !isFieldPart(request.part))
        return {};
    const ListKind kind = listOf(request.part);
    return planRows(workspace, kind, [&](DiskView& disk, const LoadedFile& file, PlannedMove& plan) {
        // No rename comes first here, so the move starts from oldPath, which planRows has already
        // put in newPath.
        return planMove(disk, folderListFor(request, kind, file, plan.oldPath), plan);
    });
}

QList<PlannedMove> PlanCleanFilenames(const Workspace& workspace, ListKind list, const CaseWords& words)
{
    // One corrector serves every row; the step uses it by reference while planRows runs.
    const CaseCorrector corrector(words);
    return planRows(workspace, list, [&](DiskView& disk, const LoadedFile&, PlannedMove& plan) {
        const QString to = CleanedFileNamePath(plan.oldPath, corrector);
        const CErrorStatus status = planRename(disk, plan.oldPath, to);
        if (status.isOk())
            plan.newPath = to;
        return status;
    });
}

} // namespace zr
