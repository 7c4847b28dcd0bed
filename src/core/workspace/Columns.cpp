/*
 * Holds the fixed column tables of the two lists and answers questions about them. Each entry
 * pairs a header, width and sort rule with a plain function pointer, so a caller picks an entry by
 * column number and calls it with the file and the list to get the cell text. The tables are
 * joined at compile time from a shared head and a short tail per list, and static assertions check
 * the result. The name and default order helpers work from the same tables, so their results
 * follow when a column is added.
 */
#include "workspace/Columns.h"

#include "platform/File.h"

#include <array>

namespace zr {

namespace {

// The member pointers are fixed at compile time, so each instantiation is an ordinary function
// whose address fits ColumnInfo::text. The list argument only picks which record is read.
template <RowText structID3v11::*V1, RowText structID3v2x::*V2> QString tagText(const LoadedFile& f, ListKind list)
{
    return (list == ListKind::V1 ? f.v1.*V1 : f.v2.*V2).toQString();
}

// Names keep their bytes that are not UTF-8 (so that the file opens again);
// the lists show those bytes as U+FFFD.
QString fileNameText(const LoadedFile& f, ListKind)
{
    return displayPath(f.path.fileName);
}

QString fullPathText(const LoadedFile& f, ListKind)
{
    return displayPath(f.path.fullPath);
}

// Non-zero means the tag is absent. The cell text and the sort of the TagInfo column both go
// through this function, so they cannot disagree.
int noTagFlag(const LoadedFile& f, ListKind list)
{
    return list == ListKind::V1 ? f.v1.noTag : f.v2.noTag;
}

QString tagInfoText(const LoadedFile& f, ListKind list)
{
    static const QString texts[2][2] = {
        { QStringLiteral("ID3v1.1 Tag"), QStringLiteral("No ID3v1.1 Tag") },
        { QStringLiteral("ID3v2.x Tag"), QStringLiteral("No ID3v2.x Tag") },
    };
    // The first index is the list, the second the absence flag: an ID3v2 row with noTag set reads
    // texts[1][1], "No ID3v2.x Tag". Any non-zero flag is reduced to 1 to stay inside the array.
    return texts[int(list)][noTagFlag(f, list) ? 1 : 0];
}

template <int Index> QString mpegText(const LoadedFile& f, ListKind)
{
    return f.mpeg.text(Index);
}

// The flags record absence, so the answer is reversed: 0 gives "Yes", anything else "No". Both
// strings are static, which keeps the returned reference valid.
const QString& yesUnlessSet(int flag)
{
    static const QString yes = QStringLiteral("Yes");
    static const QString no = QStringLiteral("No");
    return flag ? no : yes;
}

int noLyricsFlag(const LoadedFile& f, ListKind)
{
    return f.v2.noLyrics;
}

int noPictureFlag(const LoadedFile& f, ListKind)
{
    return f.v2.noPicture;
}

QString lyricsText(const LoadedFile& f, ListKind)
{
    return yesUnlessSet(f.v2.noLyrics);
}

QString pictureText(const LoadedFile& f, ListKind)
{
    return yesUnlessSet(f.v2.noPicture);
}

QString statusText(const LoadedFile& f, ListKind)
{
    return f.status.GetStatusText();
}

using M = structszMpgHeader;
using R = SortRule;

// Columns 0 to 21 are the same in both lists.
constexpr ColumnInfo kShared[] = {
    { 0, "FileName", { 2, 1 }, R::Text, &fileNameText, nullptr },
    { 1, "Title", { 1, 1 }, R::Text, &tagText<&structID3v11::title, &structID3v2x::title>, nullptr },
    { 2, "Artist", { 1, 1 }, R::ArtistAlbumTitle, &tagText<&structID3v11::artist, &structID3v2x::artist>, nullptr },
    { 3, "Album", { 1, 1 }, R::AlbumTrack, &tagText<&structID3v11::album, &structID3v2x::album>, nullptr },
    { 4, "Year", { 1, 4 }, R::Number, &tagText<&structID3v11::year, &structID3v2x::year>, nullptr },
    { 5, "Comment", { 1, 1 }, R::Text, &tagText<&structID3v11::comment, &structID3v2x::comment>, nullptr },
    { 6, "Track", { 1, 4 }, R::Number, &tagText<&structID3v11::track, &structID3v2x::track>, nullptr },
    { 7, "Genre", { 1, 2 }, R::Text, &tagText<&structID3v11::genre, &structID3v2x::genre>, nullptr },
    { 8, "FilePath", { 1, 2 }, R::FolderThenName, &fullPathText, nullptr },
    { 9, "TagInfo", { 1, 2 }, R::Flag, &tagInfoText, &noTagFlag },
    { 10, "FileSize", { 1, 2 }, R::SizeNumber, &mpegText<M::FileSize>, nullptr },
    { 11, "HeaderPosition", { 1, 3 }, R::Number, &mpegText<M::HeaderPosition>, nullptr },
    { 12, "Length", { 1, 3 }, R::Text, &mpegText<M::Length>, nullptr },
    { 13, "MPEGVersion", { 2, 3 }, R::Text, &mpegText<M::VersionLayer>, nullptr },
    { 14, "Bitrate", { 1, 2 }, R::Number, &mpegText<M::Bitrate>, nullptr },
    { 15, "Frequency", { 1, 3 }, R::Text, &mpegText<M::SampleRate>, nullptr },
    { 16, "Mode", { 1, 2 }, R::Text, &mpegText<M::Mode>, nullptr },
    { 17, "Frames", { 1, 3 }, R::Number, &mpegText<M::Frames>, nullptr },
    { 18, "CRC", { 1, 4 }, R::Text, &mpegText<M::Crc>, nullptr },
    { 19, "Copyright", { 1, 4 }, R::Text, &mpegText<M::Copyright>, nullptr },
    { 20, "Original", { 1, 4 }, R::Text, &mpegText<M::Original>, nullptr },
    { 21, "Emphasis", { 1, 4 }, R::Text, &mpegText<M::Emphasis>, nullptr },
};

// Index 22 is Status here but Lyrics in the ID3v2 table, so code that wants the status column must
// ask statusColumn() instead of using a fixed number.
constexpr ColumnInfo kV1Tail[] = {
    { 22, "Status", { 1, 3 }, R::Text, &statusText, nullptr },
};

constexpr ColumnInfo kV2Tail[] = {
    { 22, "Lyrics", { 1, 4 }, R::Flag, &lyricsText, &noLyricsFlag },
    { 23, "Picture", { 1, 4 }, R::Flag, &pictureText, &noPictureFlag },
    { 24, "Status", { 1, 3 }, R::Text, &statusText, nullptr },
};

// Joins the shared columns and a list's own tail into one array: 22 + 1 = 23 entries for ID3v1, 22
// + 3 = 25 for ID3v2. Taking the tail as a reference to an array lets N be deduced.
template <std::size_t N> constexpr auto withTail(const ColumnInfo (&tail)[N])
{
    constexpr std::size_t shared = std::size(kShared);
    std::array<ColumnInfo, shared + N> out {};
    for (std::size_t i = 0; i < shared; ++i)
        out[i] = kShared[i];
    for (std::size_t i = 0; i < N; ++i)
        out[shared + i] = tail[i];
    return out;
}

constexpr auto kV1Columns = withTail(kV1Tail);
constexpr auto kV2Columns = withTail(kV2Tail);

static_assert(kV1Columns.size() == 23 && kV2Columns.size() == 25);

// Callers use a column number as a position in the table, while columnByName returns the stored
// index, so the two must be equal. A column inserted without renumbering those after it stops the
// build here.
constexpr bool indicesMatchPositions()
{
    for (std::size_t i = 0; i < kV1Columns.size(); ++i)
        if (kV1Columns[i].index != int(i))
            return false;
    for (std::size_t i = 0; i < kV2Columns.size(); ++i)
        if (kV2Columns[i].index != int(i))
            return false;
    return true;
}
static_assert(indicesMatchPositions());

} // namespace

std::span<const ColumnInfo> columnTable(ListKind list)
{
    // Both arrays have static storage, so the span stays valid for the whole run.
    if (list == ListKind::V1)
        return kV1Columns;
    return kV2Columns;
}

// Relies on Status being the last entry of both tails; a new column has to go before it.
int statusColumn(ListKind list)
{
    return int(columnTable(list).size()) - 1;
}

QStringList columnNames(ListKind list)
{
    QStringList names;
    for (const ColumnInfo& c : columnTable(list))
        names << QLatin1String(c.header);
    return names;
}

// An empty name gives -1, since no header is empty.
int columnByName(ListKind list, const QString& name)
{
    for (const ColumnInfo& c : columnTable(list))
        if (name.compare(QLatin1String(c.header), Qt::CaseInsensitive) == 0)
            return c.index;
    return -1;
}

QList<int> defaultExportColumns(ListKind list)
{
    QList<int> columns;
    // Stopping before the last column leaves out Status: the result is 0 to 21 for ID3v1 and 0 to
    // 23 for ID3v2.
    for (int c = 0; c < statusColumn(list); ++c)
        columns << c;
    return columns;
}

QList<int> defaultDisplayOrder(ListKind list)
{
    QList<int> order { 0, statusColumn(list) };
    // Column 0 and Status are already placed, so the loop covers only what lies between them and
    // each column appears once. For ID3v1 the order is 0, 22, 1, 2 and so on to 21.
    for (int c = 1; c < statusColumn(list); ++c)
        order << c;
    return order;
}

} // namespace zr
