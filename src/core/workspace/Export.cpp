#include "workspace/Export.h"

#include "batch/Progress.h"
#include "platform/FileSystem.h"
#include "tags/ErrorStatus.h"

namespace zr::exporting {

namespace {

const QLatin1String kLineEnd("\r\n");

// "text"<tab> for each field, without the last tab.
template <class FieldText>
QString line(const QList<int>& columns, int columnCount, FieldText fieldText)
{
    QString out;
    for (int c : columns) {
        if (c < 0 || c >= columnCount)
            continue;
        out += QLatin1Char('"');
        out += fieldText(c);
        out += QLatin1String("\"\t");
    }
    if (out.isEmpty())
        return out;
    out.chop(1);
    out += kLineEnd;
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

} // namespace

QString headingLine(const FileList& list, const QList<int>& columns)
{
    const auto table = list.columns();
    return line(columns, list.columnCount(), [&](int c) { return QLatin1String(table[std::size_t(c)].header); });
}

QString rowLine(const FileList& list, int row, const QList<int>& columns)
{
    return line(columns, list.columnCount(), [&](int c) { return oneLine(list.cellText(row, c)); });
}

QString exportText(const FileList& list, const QList<int>& columns, const QList<int>& rows)
{
    QString text = headingLine(list, columns);
    if (text.isEmpty())
        return text;
    for (int row : rows)
        text += rowLine(list, row, columns);
    return text;
}

bool isExportPath(const QString& path)
{
    return path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

Outcome exportSelectedRows(const FileList& list, const QList<int>& columns, const QString& path, FrontEnd& frontEnd)
{
    if (!list.selection().any()) {
        frontEnd.showMessage(noItemsSelectedText(), MessageIcon::None);
        return Outcome::NothingSelected;
    }
    const QString text = exportText(list, columns, list.selection().rows());
    if (text.isEmpty())
        return Outcome::NoColumns;
    if (!isExportPath(path))
        return Outcome::NotTxt;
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
