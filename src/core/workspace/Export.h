#pragma once

#include "frontend/FrontEnd.h"
#include "workspace/FileList.h"

#include <QList>
#include <QString>

namespace zr {

// The export of a list: a heading line of column names, then one line per
// row with the cell texts as the list shows them (asSpreadsheetText). Every line ends
// with CR LF; column indices outside the list's table are skipped.
//
// Tab-separated text (the classic format): every field in double quotes,
// fields separated by tabs, quotes inside texts written as they are (not
// doubled).
// CSV (RFC 4180): fields separated by commas; a field holding a comma, a
// double quote, a CR, a LF or a tab, or starting or ending with a blank, is
// enclosed in double quotes with its quotes doubled; other fields are
// written bare.
namespace exporting {

enum class Format { Tab = 0, Csv = 1 };

// The format of the "ExportFormat" setting (anything but 1 is tab).
Format formatFromSetting(int value);
// ".txt" or ".csv".
QString fileSuffix(Format format);

// A cell text as the files meant for spreadsheets hold it: a text that
// begins with "=", "+", "-", "@", a tab or a carriage return and is not a
// plain number ("-5", "+1.5") would be run as a formula when the file is
// opened, so it gets a leading apostrophe (which spreadsheets take as "this
// is text" and do not show). Every other text stays as it is. The cells of
// the export and of the command line's `list` (tab-separated or CSV) go
// through this; the heading names and `list --json` do not.
QString asSpreadsheetText(const QString& text);

// One field as the format writes it (without separator).
QString field(const QString& text, Format format);
// The heading line (with its CR LF), or an empty text when no listed column
// exists in the table.
QString headingLine(const FileList& list, const QList<int>& columns, Format format = Format::Tab);
// The line of one row (with its CR LF).
QString rowLine(const FileList& list, int row, const QList<int>& columns, Format format = Format::Tab);
// The heading and the lines of `rows` in the given order.
QString exportText(
    const FileList& list, const QList<int>& columns, const QList<int>& rows, Format format = Format::Tab);

// Whether the export writes to this path: only names ending in the format's
// suffix (".txt" or ".csv", any letter case) are written.
bool isExportPath(const QString& path, Format format = Format::Tab);

enum class Outcome {
    Written,
    NothingSelected, // "No items were selected!\n" was shown
    NoColumns,       // nothing to write (no listed column exists)
    NotTxt,          // the path does not end in the format's suffix: not written
    Failed,          // the file could not be written; a message was shown
};

// Writes the selected rows of the list (in list order) to `path`. The text
// is built in memory and written in one go to a new file that replaces the
// target only once it is complete, so a failed write never leaves a
// truncated export. Text is written as UTF-8. The rows are counted on the
// front end's progress bar and status line ("Exported").
Outcome exportSelectedRows(const FileList& list, const QList<int>& columns, const QString& path, FrontEnd& frontEnd,
    Format format = Format::Tab);

} // namespace exporting

} // namespace zr
