/*
 * Runs the case engine over a list's selected rows, on file names or on tag text. Both commands
 * build one corrector from the word list and give BatchFrame a titled step, which it runs on one
 * file at a time; the step finds its row through f.list and f.row.
 */
#include "commands/CaseCommands.h"

#include "commands/NamingTexts.h"
#include "commands/RenameCommands.h"
#include "commands/TagFieldWriters.h"
#include "formats/CaseCorrection.h"
#include "formats/CaseOfTags.h"
#include "tags/TagFile.h"

namespace zr {

BatchResult CleanFilenames(Workspace& workspace, ListKind list, const CaseWords& words)
{
    const CaseCorrector corrector(words);
    BatchFrame frame(workspace);
    return frame.run(list,
        {
            namingtext::cleanedFilename(),
            [&](BatchFile& f) {
                const QString newPath = CleanRowFileName(f.path, corrector);
                if (newPath != f.path) {
                    UpdateRowPath(workspace, f.list, f.row, newPath);
                    // Keeps the batch's own record in step with the renamed file, so later reads
                    // of f.path do not see the old name.
                    f.path = newPath;
                }
            },
            true,
        });
}

BatchResult CorrectCaseOfTags(Workspace& workspace, ListKind list, const CaseWords& words, bool preserveTimes)
{
    const CaseCorrector corrector(words);
    BatchFrame frame(workspace);
    frame.setPreserveTimes(preserveTimes);
    BatchCommand command {
        namingtext::correctedCaseOfTags(),
        [&](BatchFile& f) {
            const LoadedFile& file = workspace.list(f.list).fileAt(f.row);
            TagFile tags(f.path, TagFile::Access::Write, &f.expected, f.writtenVersion);
            if (f.list == ListKind::V1) {
                // Must come before v1() so that a file without a block has one to write into.
                tags.ensureV1();
                V1FieldWriter writer(tags.v1());
                CorrectCaseOfTags(file.v1, corrector, writer);
            } else {
                V2FieldWriter writer(tags.v2());
                CorrectCaseOfTags(file.v2, corrector, writer);
            }
            tags.commit();
        },
    };
    // Text fields only: pictures stay as they are.
    command.keepsOtherFrames = true;
    return frame.run(list, command);
}

} // namespace zr
