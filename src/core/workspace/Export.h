#pragma once

#include "frontend/FrontEnd.h"
#include "workspace/FileList.h"

#include <QList>
#include <QString>

namespace zr {

// The tab-delimited export of a list: a heading line of quoted column names,
// then one line per row with the quoted cell texts, exactly as the list
// shows them. Fields are separated by tabs; quotes inside texts are written
// as they are (not doubled); every line ends with CR LF. Column indices
// outside the list's table are skipped.
namespace exporting {

// The heading line (with its CR LF), or an empty text when no listed column
// exists in the table.
QString headingLine(const FileList& list, const QList<int>& columns);
// The line of one row (with its CR LF).
QString rowLine(const FileList& list, int row, const QList<int>& columns);
// The heading and the lines of `rows` in the given order.
QString exportText(const FileList& list, const QList<int>& columns, const QList<int>& rows);

// Whether the export writes to this path: only names ending in ".txt" (any
// letter case) are written.
bool isExportPath(const QString& path);

enum class Outcome {
    Written,
    NothingSelected, // "No items were selected!\n" was shown
    NoColumns,       // nothing to write (no listed column exists)
    NotTxt,          // the path does not end in ".txt": silently not written
    Failed,          // the file could not be written; a message was shown
};

// Writes the selected rows of the list (in list order) to `path`. The text
// is built in memory and written in one go to a new file that replaces the
// target only once it is complete, so a failed write never leaves a
// truncated export. Text is written as UTF-8.
Outcome exportSelectedRows(const FileList& list, const QList<int>& columns, const QString& path, FrontEnd& frontEnd);

} // namespace exporting

} // namespace zr
