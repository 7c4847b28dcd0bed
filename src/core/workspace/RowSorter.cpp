/*
 * Sorts row positions by keys extracted beforehand according to one column's rule. The key object
 * walks the rows once, storing texts in one flat vector and numbers in another, and its comparison
 * then works only on those vectors. The sorting function starts from the identity order and lets a
 * stable sort rearrange it, so the result holds positions in the given rows rather than file
 * indexes.
 */
#include "workspace/RowSorter.h"

#include "platform/Strings.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>
#include <numeric>

namespace zr {

namespace {

// The keys of every row for one sort rule: up to three texts compared in
// order, then an optional number.
class SortKeys {
public:
    SortKeys(const FileTable& files, ListKind list, const std::vector<std::uint32_t>& rows, const ColumnInfo& column)
    {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
        // The C locale collates by code point (and ignores the case
        // setting): case-folded texts compared directly give that order
        // without building collation keys.
        m_byCodePoint = m_collator.locale().language() == QLocale::C;
        const auto table = columnTable(list);
        const ColumnInfo& artist = table[col::Artist];
        const ColumnInfo& album = table[col::Album];
        const ColumnInfo& title = table[col::Title];
        const ColumnInfo& track = table[col::Track];
        const std::size_t n = rows.size();
        switch (column.rule) {
        case SortRule::Text:
            m_textParts = 1;
            break;
        case SortRule::ArtistAlbumTitle:
            m_textParts = 3;
            break;
        case SortRule::AlbumTrack:
        case SortRule::FolderThenName:
            m_textParts = column.rule == SortRule::AlbumTrack ? 1 : 2;
            break;
        case SortRule::Number:
        case SortRule::SizeNumber:
        case SortRule::Flag:
            break;
        }
        // Only the album and track rule uses both kinds of key; its number decides when the albums
        // are equal.
        m_hasNumber = column.rule == SortRule::Number || column.rule == SortRule::SizeNumber
            || column.rule == SortRule::Flag || column.rule == SortRule::AlbumTrack;
        // Just one of the two text vectors is filled, chosen by the collation mode, and compare
        // reads the same one.
        if (m_byCodePoint)
            m_folded.reserve(n * std::size_t(m_textParts));
        else
            m_texts.reserve(n * std::size_t(m_textParts));
        // Numbers are written by index, so the vector needs its full size here, whereas texts are
        // appended and need only capacity.
        if (m_hasNumber)
            m_numbers.resize(n);

        for (std::size_t i = 0; i < n; ++i) {
            const LoadedFile& f = files[int(rows[i])];
            switch (column.rule) {
            case SortRule::Text:
                addText(column.text(f, list));
                break;
            case SortRule::Number:
                m_numbers[i] = text::leadingInt64(column.text(f, list));
                break;
            case SortRule::ArtistAlbumTitle:
                addText(artist.text(f, list));
                addText(album.text(f, list));
                addText(title.text(f, list));
                break;
            case SortRule::AlbumTrack:
                addText(album.text(f, list));
                m_numbers[i] = text::leadingInt64(track.text(f, list));
                break;
            case SortRule::FolderThenName: {
                const QString path = column.text(f, list);
                // The slash stays with the folder: "/a/b/c.mp3" gives "/a/b/". Without a slash
                // lastIndexOf returns -1, so left(0) makes the folder text empty.
                addText(path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
                addText(table[col::FileName].text(f, list));
                break;
            }
            case SortRule::SizeNumber: {
                QString digits = column.text(f, list);
                // Commas go before parsing, so "1,234,567" is read as 1234567.
                digits.remove(QLatin1Char(','));
                m_numbers[i] = text::leadingInt64(digits);
                break;
            }
            case SortRule::Flag:
                // A column without a flag function gives every row 0, and the order stays as it
                // was.
                m_numbers[i] = column.flag ? column.flag(f, list) : 0;
                break;
            }
        }
    }

    // Takes positions in the rows vector, not file indexes, and returns -1, 0 or 1. The first
    // differing text decides, and the number counts only after equal texts.
    int compare(std::uint32_t a, std::uint32_t b) const
    {
        for (int t = 0; t < m_textParts; ++t) {
            // The texts of a row lie side by side. With three parts, row 2 begins at index 6 and
            // its album is at 7.
            const std::size_t i = std::size_t(a) * std::size_t(m_textParts) + std::size_t(t);
            const std::size_t j = std::size_t(b) * std::size_t(m_textParts) + std::size_t(t);
            const int r = m_byCodePoint ? m_folded[i].compare(m_folded[j]) : m_texts[i].compare(m_texts[j]);
            if (r != 0)
                return r < 0 ? -1 : 1;
        }
        if (m_hasNumber && m_numbers[a] != m_numbers[b])
            return m_numbers[a] < m_numbers[b] ? -1 : 1;
        return 0;
    }

private:
    // Must be called exactly m_textParts times per row, in comparison order, since compare finds
    // the texts by position.
    void addText(const QString& s)
    {
        if (m_byCodePoint)
            m_folded.push_back(s.toCaseFolded());
        else
            m_texts.push_back(m_collator.sortKey(s));
    }

    QCollator m_collator;
    bool m_byCodePoint = false;
    int m_textParts = 0;
    bool m_hasNumber = false;
    std::vector<QCollatorSortKey> m_texts;
    std::vector<QString> m_folded;
    std::vector<std::int64_t> m_numbers;
};

} // namespace

std::vector<std::uint32_t> sortedRowOrder(
    const FileTable& files, ListKind list, const std::vector<std::uint32_t>& rows, int column, bool ascending)
{
    std::vector<std::uint32_t> order(rows.size());
    // This identity order is also the answer when there are fewer than two rows.
    std::iota(order.begin(), order.end(), 0u);
    const auto table = columnTable(list);
    if (column < 0 || column >= int(table.size()) || rows.size() < 2)
        return order;
    const SortKeys keys(files, list, rows, table[std::size_t(column)]);
    // Descending negates the comparison; equal rows keep their order either way.
    if (ascending)
        std::stable_sort(
            order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys.compare(a, b) < 0; });
    else
        std::stable_sort(
            order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys.compare(a, b) > 0; });
    return order;
}

} // namespace zr
