#pragma once

#include "settings/SettingsTable.h"

#include <QList>
#include <QString>
#include <optional>

namespace zr {
class IniFile;
}

namespace zr::settings {

// A list's saved column order and widths, kept as the stored texts: the list
// view turns them into its columns with the two functions below once it
// knows its column count, and hands back its columns when it closes.
struct ListColumnSettings {
    QString order;
    QString widths;

    // The texts for a list's current display order and column widths.
    static ListColumnSettings fromColumns(const QList<int>& order, const QList<int>& widths);
    bool operator==(const ListColumnSettings&) const = default;
};

// The saved display order, used only when it is complete: n numbers, each
// followed by a comma, that are a permutation of 0..n-1 (so that applying it
// can never lose or duplicate a column). Otherwise none: the order stays.
std::optional<QList<int>> parseColumnOrder(const QString& text, int columnCount);

// The saved widths of columns 0, 1, ... up to the first missing comma or
// empty piece, at most n of them; each is the low 16 bits of its number.
// Columns past the end of the result keep their widths.
QList<int> parseColumnWidths(const QString& text, int columnCount);

ListColumnSettings LoadListColumns(const IniFile& ini, FileList list);
void SaveListColumns(IniFile& ini, FileList list, const ListColumnSettings& columns);

} // namespace zr::settings
