#pragma once

#include "workspace/FileLoader.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

namespace zr {

// The two lists of the main window: the ID3v1.1 rows and the ID3v2.x rows.
enum class ListKind { V1 = 0, V2 = 1 };

inline ListKind otherList(ListKind kind)
{
    return kind == ListKind::V1 ? ListKind::V2 : ListKind::V1;
}

// How a column orders its rows.
enum class SortRule : std::uint8_t {
    Text,             // case-insensitive, in the current locale
    Number,           // the text read as atoi reads it
    ArtistAlbumTitle, // artist, then album, then title, as text
    AlbumTrack,       // album as text, then track as number
    FolderThenName,   // folder part of the full path as text, then the file name
    SizeNumber,       // number after removing every ","
    Flag,             // the row's flag as a number (set flags last when ascending)
};

// A default column width as a fraction of Q, a quarter of the list's width.
struct WidthFactor {
    int numerator;
    int denominator;
    int pixels(int q) const { return numerator * q / denominator; }
};

// One column of a list: its index, header text, default width, sort rule
// and the function that gives a row's cell text. Flag columns also read the
// flag itself for sorting.
struct ColumnInfo {
    int index;
    const char* header;
    WidthFactor width;
    SortRule rule;
    QString (*text)(const LoadedFile& file, ListKind list);
    int (*flag)(const LoadedFile& file, ListKind list);
};

// The column table of a list: 23 columns for ID3v1.1, 25 for ID3v2.x.
std::span<const ColumnInfo> columnTable(ListKind list);

// Column indices used by the rules and the lists.
namespace col {
constexpr int FileName = 0;
constexpr int Title = 1;
constexpr int Artist = 2;
constexpr int Album = 3;
constexpr int Year = 4;
constexpr int Comment = 5;
constexpr int Track = 6;
constexpr int Genre = 7;
constexpr int FilePath = 8;
constexpr int TagInfo = 9;
constexpr int FileSize = 10;
} // namespace col

// The "Status" column of a list (22 or 24).
int statusColumn(ListKind list);

// The header texts in column order.
QStringList columnNames(ListKind list);

// The column whose header text equals `name` ignoring case, or -1.
int columnByName(ListKind list, const QString& name);

// Every column but "Status", in column order: the export list before the
// user chooses one.
QList<int> defaultExportColumns(ListKind list);

// File name, then "Status", then the remaining columns in order.
QList<int> defaultDisplayOrder(ListKind list);

} // namespace zr
