// list: loads folders (or files) as the program does and prints the rows of
// one list in the export format.
#include "Cli.h"
#include "JsonLines.h"
#include "PathArguments.h"

#include "platform/Strings.h"
#include "tags/TagFields.h"
#include "workspace/Columns.h"
#include "workspace/Export.h"
#include "workspace/RowFilter.h"
#include "workspace/Workspace.h"

namespace zr::cli {

namespace {

const QString kCommand = QStringLiteral("list");

// Turns "Title, Artist" into column indexes in the order written. The same name may differ in
// index between the two lists, so the list kind has to be settled first.
bool parseColumns(ListKind list, const QString& spec, QList<int>& columns, QString& error)
{
    // Drops the default columns the caller has put in, which means an explicit choice replaces
    // them, the status column included.
    columns.clear();
    for (const QString& part : spec.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        // Empty parts are skipped, so a trailing comma is accepted; a spec with nothing else in it
        // is caught after the loop.
        if (name.isEmpty())
            continue;
        const int c = columnByName(list, name);
        if (c < 0) {
            error = QStringLiteral("unknown column: %1 (columns: %2)")
                        .arg(name, columnNames(list).join(QLatin1Char(',')));
            return false;
        }
        // Duplicates are kept: a column named twice is printed twice in the text formats, but
        // appears once in a JSON object, where the second insert replaces the first.
        columns << c;
    }
    if (columns.isEmpty()) {
        error = QStringLiteral("--columns needs at least one column name");
        return false;
    }
    return true;
}

// Splits an optional direction off the name and looks the name up. The outputs mean something only
// when it returns true, as the direction may already be set when the name turns out to be unknown.
bool parseSort(ListKind list, const QString& spec, int& column, bool& ascending, QString& error)
{
    QString name = spec;
    ascending = true;
    // The last colon is the separator, so everything before it belongs to the name. "Title:desc"
    // gives "Title" and descending; "Title:" has an empty direction and is refused.
    const qsizetype colon = spec.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QString direction = spec.mid(colon + 1).toLower();
        name = spec.left(colon);
        if (direction == QLatin1String("desc"))
            ascending = false;
        else if (direction != QLatin1String("asc")) {
            error = QStringLiteral("--sort takes NAME, NAME:asc or NAME:desc, not %1").arg(spec);
            return false;
        }
    }
    // The name is trimmed here and the direction is not, so "Title :desc" works while "Title:
    // desc" is an error.
    column = columnByName(list, name.trimmed());
    if (column < 0) {
        error = QStringLiteral("unknown column: %1 (columns: %2)").arg(name, columnNames(list).join(QLatin1Char(',')));
        return false;
    }
    return true;
}

// Prints the rows of the list; true when every row's status is OK.
bool printRows(FileList& list, const QList<int>& columns, int sortColumn, bool ascending, const RowFilter& filter,
    exporting::Format format, Console& console)
{
    // A negative column means no sort was asked for, and the rows stay in the order the list
    // already has. The sort must come before the loop, which walks the rows by position.
    if (sortColumn >= 0) {
        list.setSortColumn(sortColumn, ascending);
        list.SortItems();
    }
    // Becomes false on the first printed row with a bad status and stays false, while the
    // remaining rows are still printed.
    bool allOk = true;
    const QStringList names = columnNames(list.kind());
    for (int row = 0; row < list.rowCount(); ++row) {
        if (!filter.matches(list, row))
            continue;
        const LoadedFile& file = list.fileAt(row);
        if (console.json) {
            // The file's report, then the printed columns by header name.
            QJsonObject object = fileReport(file.path.fullPath, file.status);
            // Values go in under their header names after the report's own keys, so a header equal
            // to one of those keys would overwrite it. The bounds check keeps names[column] within
            // the list.
            for (int column : columns)
                if (column >= 0 && column < names.size())
                    object.insert(names[column], list.cellText(row, column));
            // The ID3v2.x fields beyond the columns, by their captions.
            if (list.kind() == ListKind::V2)
                for (const TagFieldInfo& info : kTagFields)
                    if (!isListedField(info.field))
                        object.insert(QString::fromLatin1(info.caption), fieldText(file.v2, info.field).toQString());
            // In JSON mode every row is a record of its own, ended separately, and the export
            // format plays no part.
            console.out(jsonLine(object));
            console.endRecord();
        } else {
            console.out(exporting::rowLine(list, row, columns, format));
        }
        // Rows dropped by the filter never get here, so a file with an error that was filtered out
        // does not make the command fail.
        allOk = allOk && file.status.isOk();
    }
    return allOk;
}

// Checks all options before anything is loaded, so a usage error leaves standard output empty. The
// heading then goes out once, and the rows follow load by load through the callback given to
// loadEach.
int runList(const Invocation& inv, Console& console)
{
    const QString prefix = QStringLiteral("zurerudiz-cli list: ");
    if (inv.positional.isEmpty()) {
        console.err(prefix + QStringLiteral("no PATH given"));
        return ExitUsage;
    }
    // The kind chosen here decides which names --columns, --sort and --filter understand, and
    // which list of the workspace is printed.
    const ListKind kind = inv.tagVersion == 2 ? ListKind::V2 : ListKind::V1;
    QString error;
    // The defaults end with the status column; parseColumns replaces the whole list when --columns
    // is given.
    QList<int> columns = defaultExportColumns(kind);
    columns << statusColumn(kind);
    if (inv.has(QStringLiteral("columns"))
        && !parseColumns(kind, inv.value(QStringLiteral("columns")), columns, error)) {
        console.err(prefix + error);
        return ExitUsage;
    }
    // Stays at -1 without --sort, which printRows reads as "do not sort".
    int sortColumn = -1;
    bool ascending = true;
    if (inv.has(QStringLiteral("sort"))
        && !parseSort(kind, inv.value(QStringLiteral("sort")), sortColumn, ascending, error)) {
        console.err(prefix + error);
        return ExitUsage;
    }

    // No value means the expression could not be parsed. Returning here is what makes the
    // dereference in the callback below valid.
    const std::optional<RowFilter> filter = RowFilter::parse(kind, inv.value(QStringLiteral("filter")), &error);
    if (!filter) {
        console.err(prefix + QStringLiteral("--filter: ") + error);
        return ExitUsage;
    }

    const exporting::Format format = inv.has(QStringLiteral("csv")) ? exporting::Format::Csv : exporting::Format::Tab;

    // Folders are loaded one by one; files named directly form one list,
    // printed where the first of them was named.
    const PathArguments paths = PathArguments::classify(inv.positional, prefix, console);
    // A bad argument does not stop the others from being listed, but it is remembered for the exit
    // code.
    bool failed = paths.bad;

    Workspace workspace(console);
    workspace.setRecurse(inv.recurse);
    // Printed before loading, so the heading appears once even when several folders follow, or
    // when no row matches. JSON records carry their own names and need none.
    if (!inv.json)
        console.out(exporting::headingLine(workspace.list(kind), columns, format));
    const bool allRead = paths.loadEach(inv.positional, workspace, prefix, console, [&] {
        // The call to printRows has to stand left of the ||. The other way round, one failed
        // folder would short-circuit the expression and the rows of all later folders would not be
        // printed.
        failed = !printRows(workspace.list(kind), columns, sortColumn, ascending, *filter, format, console) || failed;
    });
    // Three things lead to a failure code: a bad argument, a path that could not be read, and a
    // printed row whose status is not OK.
    failed = failed || !allRead;
    // The last progress text stays on the terminal line; end it.
    console.setStatusLine(QString());
    return failed ? ExitFailed : ExitOk;
}

// The column names of both lists, for completion.
QStringList allColumnNames()
{
    // Starts with the ID3v1.1 names in their order and appends the ID3v2.x names not yet present,
    // so a header shared by both lists is offered once.
    QStringList names = columnNames(ListKind::V1);
    for (const QString& n : columnNames(ListKind::V2))
        if (!names.contains(n))
            names << n;
    return names;
}

const Registrar registrar({
    kCommand,
    20,
    QStringLiteral("[--columns NAME,...] [--sort NAME[:desc]] [--filter EXPR] [--csv] PATH..."),
    QStringLiteral("loads each folder (with -r its subfolders too; files named directly form one list) and prints "
                   "the rows of the ID3v1.1 list (--v2: the ID3v2.x list) in the export format: a heading, then one "
                   "line per file, tab-separated, CR LF line ends; a cell that begins with =, +, -, @, a tab or a "
                   "carriage return and is not a plain number starts with an apostrophe, so that a spreadsheet shows "
                   "it as text instead of running it as a formula (--json prints the exact values)"),
    {
        { QStringLiteral("columns"), true, QStringLiteral("NAME,..."),
            QStringLiteral("columns to print, by header name in any case (default: all, Status last)"), false,
            allColumnNames() },
        { QStringLiteral("sort"), true, QStringLiteral("NAME[:desc]"),
            QStringLiteral("sort by a column (default: by file name)"), false, allColumnNames() },
        { QStringLiteral("filter"), true, QStringLiteral("EXPR"),
            QStringLiteral("only the rows that match: words every row must contain in some column, or NAME:TEXT in "
                           "the column NAME (header text, spaces left out: artist:beatles, year:199, status:error); "
                           "NAME: alone matches an empty cell; a quoted word is looked for as it is") },
        { QStringLiteral("csv"), false, QString(),
            QStringLiteral("CSV instead of tab-separated text (RFC 4180 quoting, UTF-8, formulas marked as text), "
                           "as Export Data writes it") },
    },
    &runList,
    true,
});

} // namespace

} // namespace zr::cli
