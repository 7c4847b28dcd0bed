#pragma once

#include <QString>

namespace zr {

// The texts of the naming commands, word for word. Operation texts are
// stored as the main window's status control writes them: "&&" stands for
// one "&" (the status line turns it into one, see status::step).
namespace namingtext {

// "Rename Files", by the format boxes that are ticked.
inline QString renamedOperation(bool fileFormat, bool dirFormat)
{
    if (fileFormat && dirFormat)
        return QStringLiteral("Renamed using Filename && Directory Format");
    if (fileFormat)
        return QStringLiteral("Renamed using Filename Format");
    return QStringLiteral("Renamed using Directory Format");
}
inline QString createdDirectories()
{
    return QStringLiteral("Created Directories");
}
inline QString cleanedFilename()
{
    return QStringLiteral("Cleaned Filename");
}
inline QString correctedCaseOfTags()
{
    return QStringLiteral("Corrected Case of Tags");
}
// The in-place rename of one row, as the undo journal names it.
inline QString renamedFile()
{
    return QStringLiteral("Renamed File");
}

// "Create Directory" without the directory format box ticked.
inline QString checkDirectoryFormatBox()
{
    return QStringLiteral("Please specify and check the directory format box");
}
// The confirmation before files go to the trash.
// The operation a Delete File batch is journaled as.
inline QString trashOperation()
{
    return QStringLiteral("Moved to the Trash");
}
inline QString confirmTrash(int count)
{
    return QStringLiteral("Move %1 file(s) to the trash?").arg(count);
}
// The question for one file names it.
inline QString confirmTrash(int count, const QString& fileName)
{
    if (count == 1 && !fileName.isEmpty())
        return QStringLiteral("Move \"%1\" to the trash?").arg(fileName);
    return confirmTrash(count);
}

} // namespace namingtext

} // namespace zr
