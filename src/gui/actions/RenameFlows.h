#pragma once

#include "CommandContext.h"

#include <QList>
#include <QString>

namespace zr {
struct PlannedMove;
struct RenameRequest;
} // namespace zr

namespace zr::gui {

class CustomFormatGroup;

// The commands that name files: Rename Files, Create Directory, Clean
// Filenames, and the end of a file name edited in place. Each shows its plan
// first while "bPreviewRename" is on, and runs the core command as a batch.
class RenameFlows {
public:
    RenameFlows(const CommandContext& context, CustomFormatGroup& formats);

    // With neither format box ticked, the current row's file name is edited
    // in place instead (finished by renameInPlace).
    void renameFiles();
    void createDirectories();
    void cleanFilenames();
    // Renames the file of `row` of `kind` to `newName`; false rejects the
    // edit (the status column says why).
    bool renameInPlace(ListKind kind, int row, const QString& newName);

private:
    // The rename request of the format boxes (false: a format did not
    // parse; its messages were shown).
    bool request(RenameRequest& request);
    // The preview of a plan while "bPreviewRename" is on; false when the
    // user cancelled.
    bool preview(const QList<PlannedMove>& plan);

    CommandContext m_c;
    CustomFormatGroup& m_formats;
};

} // namespace zr::gui
