/*
 * Converts the column order and widths of a file list between numbers and the comma lists kept in
 * the settings. Loading and saving move only the text, under keys chosen by list; the checks
 * happen when a caller parses it. A bad order is rejected as a whole.
 */
#include "settings/ListColumns.h"

#include "settings/IniFile.h"
#include "settings/ValueEncoding.h"

namespace zr::settings {

ListColumnSettings ListColumnSettings::fromColumns(const QList<int>& order, const QList<int>& widths)
{
    return { formatCommaList(order), formatCommaList(widths) };
}

std::optional<QList<int>> parseColumnOrder(const QString& text, int columnCount)
{
    if (columnCount <= 0)
        return std::nullopt;
    const QList<int> order = parseCommaList(text, columnCount);
    if (order.size() != columnCount)
        return std::nullopt;
    // The order must be a permutation: for three columns "2,0,1" passes, while "0,0,1" repeats a
    // column and "0,1,3" is out of range.
    QList<bool> seen(columnCount, false);
    for (int column : order) {
        if (column < 0 || column >= columnCount || seen[column])
            return std::nullopt;
        seen[column] = true;
    }
    return order;
}

QList<int> parseColumnWidths(const QString& text, int columnCount)
{
    QList<int> widths = parseCommaList(text, qMax(columnCount, 0));
    // Keeps the low 16 bits, so no width is negative: -1 becomes 65535.
    for (int& w : widths)
        w &= 0xFFFF;
    return widths;
}

ListColumnSettings LoadListColumns(const IniFile& ini, FileList list)
{
    const ListKeys& keys = listKeys(list);
    return { readString(ini, keys.columnOrder), readString(ini, keys.columnWidths) };
}

void SaveListColumns(IniFile& ini, FileList list, const ListColumnSettings& columns)
{
    const ListKeys& keys = listKeys(list);
    writeString(ini, keys.columnOrder, columns.order);
    writeString(ini, keys.columnWidths, columns.widths);
}

} // namespace zr::settings
