/*
 * Turns rows of a list into tab-separated or CSV text and writes the selected ones to a file. A
 * cell is first flattened to one line if the format is tab, then marked if a spreadsheet would
 * read it as a formula, and quoted last by appendField. Heading, single row and full export all go
 * through appendLine, which drops unknown columns and ends the line. The export to disk checks
 * selection, columns and path in that order, builds the whole text, and only then creates the
 * replacement file.
 */
#include "workspace/Export.h"

#include "frontend/Progress.h"
#include "platform/FileSystem.h"
#include "tags/ErrorStatus.h"

namespace zr::exporting {

namespace {

const QLatin1String kLineEnd("\r\n");

bool needsCsvQuotes(const QString& text)
{
    // This test must come first, as front() and back() need at least one character. An empty CSV
    // field is therefore written bare.
    if (text.isEmpty())
        return false;
    if (text.front().isSpace() || text.back().isSpace())
        return true;
    for (QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n' || c == u'\t')
            return true;
    return false;
}

void appendField(QString& out, const QString& text, Format format)
{
    const bool quoted = format == Format::Tab || needsCsvQuotes(text);
    if (quoted)
        out += QLatin1Char('"');
    // Only CSV doubles inner quotes: the text a"b becomes "a""b" in CSV but "a"b" in the tab
    // format.
    if (format == Format::Csv && quoted) {
        for (QChar c : text) {
            if (c == u'"')
                out += QLatin1Char('"');
            out += c;
        }
    } else {
        out += text;
    }
    if (quoted)
        out += QLatin1Char('"');
}

// The fields of the listed columns joined by the format's separator, then
// CR LF; empty when no column exists.
template <class FieldText>
void appendLine(QString& out, const QList<int>& columns, int columnCount, Format format, FieldText fieldText)
{
    const QChar separator = format == Format::Csv ? u',' : u'\t';
    // Records whether a field has been written, not the position in the list, so a skipped column
    // leaves no stray separator. With columns 99, 1, 2 the line holds two fields and one
    // separator; with 99 alone nothing is added, not even the line end.
    bool any = false;
    for (int c : columns) {
        if (c < 0 || c >= columnCount)
            continue;
        if (any)
            out += separator;
        appendField(out, fieldText(c), format);
        any = true;
    }
    if (any)
        out += kLineEnd;
}

// For callers that need a line of its own; the loops over many rows append to one growing text
// instead.
template <class FieldText> QString line(const QList<int>& columns, int columnCount, Format format, FieldText fieldText)
{
    QString out;
    appendLine(out, columns, columnCount, format, fieldText);
    return out;
}

// A tab, carriage return or line feed inside a text would break the
// tab-separated lines: each becomes one space.
QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

// A sign, digits, at most one decimal point among them, nothing else.
bool isPlainNumber(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // At least one digit is required, so "-" and "." are not numbers while ".5" and "5." are. Only
    // ASCII digits count, and an exponent or a comma, as in "-1,5", makes the text fail.
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9')
            digits = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// A cell as the format writes it: CSV quotes tabs and line breaks, the
// tab-separated text shows them as spaces; either way a text that a
// spreadsheet would take for a formula is marked as text.
QString cellField(const FileList& list, int row, int column, Format format)
{
    // The order matters: in the tab format a leading tab has already become a space when the
    // formula test looks at the first character, while in CSV it is still a tab and brings the
    // apostrophe.
    return asSpreadsheetText(format == Format::Tab ? oneLine(list.cellText(row, column)) : list.cellText(row, column));
}

} // namespace

Format formatFromSetting(int value)
{
    return value == int(Format::Csv) ? Format::Csv : Format::Tab;
}

QString fileSuffix(Format format)
{
    return format == Format::Csv ? QStringLiteral(".csv") : QStringLiteral(".txt");
}

QString asSpreadsheetText(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    const bool formulaStart
        = first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
    // The number test keeps negative and signed values usable as numbers: "-5" stays, whereas
    // "-5+A1" becomes "'-5+A1".
    if (!formulaStart || isPlainNumber(text))
        return text;
    return QLatin1Char('\'') + text;
}

QString field(const QString& text, Format format)
{
    QString out;
    appendField(out, text, format);
    return out;
}

QString headingLine(const FileList& list, const QList<int>& columns, Format format)
{
    const auto table = list.columns();
    // appendLine calls the lambda only for columns inside the table, so the subscript needs no
    // check of its own.
    return line(
        columns, list.columnCount(), format, [&](int c) { return QString::fromLatin1(table[std::size_t(c)].header); });
}

QString rowLine(const FileList& list, int row, const QList<int>& columns, Format format)
{
    return line(columns, list.columnCount(), format, [&](int c) { return cellField(list, row, c, format); });
}

QString exportText(const FileList& list, const QList<int>& columns, const QList<int>& rows, Format format)
{
    QString text = headingLine(list, columns, format);
    // An empty heading means that no listed column exists, so each row would come out empty too.
    if (text.isEmpty())
        return text;
    for (int row : rows)
        appendLine(text, columns, list.columnCount(), format, [&](int c) { return cellField(list, row, c, format); });
    return text;
}

bool isExportPath(const QString& path, Format format)
{
    return path.endsWith(fileSuffix(format), Qt::CaseInsensitive);
}

Outcome exportSelectedRows(
    const FileList& list, const QList<int>& columns, const QString& path, FrontEnd& frontEnd, Format format)
{
    // The order of the checks decides which outcome is reported: with nothing selected and a wrong
    // suffix, the caller gets NothingSelected.
    if (!list.selection().any()) {
        frontEnd.showMessage(noItemsSelectedText(), MessageIcon::None);
        return Outcome::NothingSelected;
    }
    const QList<int> rows = list.selection().rows();
    QString text = headingLine(list, columns, format);
    if (text.isEmpty())
        return Outcome::NoColumns;
    if (!isExportPath(path, format))
        return Outcome::NotTxt;
    Progress progress(frontEnd);
    progress.StartProgress(int(rows.size()), QStringLiteral("Exported"));
    for (int row : rows) {
        appendLine(text, columns, list.columnCount(), format, [&](int c) { return cellField(list, row, c, format); });
        progress.StepProgress();
    }
    // An exception from the write leaves the block before commit() is reached. Only FileException
    // is turned into a message and an outcome; other exceptions pass to the caller.
    try {
        const QByteArray bytes = text.toUtf8();
        ReplacementFile out(path);
        out.file().writeAt(0, bytes);
        out.commit();
    } catch (const FileException& e) {
        frontEnd.showMessage(QStringLiteral("The file %1 could not be written.\n%2")
                                 .arg(path, CErrorStatus::fromException(e).GetStatusText()),
            MessageIcon::Error);
        return Outcome::Failed;
    }
    return Outcome::Written;
}

} // namespace zr::exporting
