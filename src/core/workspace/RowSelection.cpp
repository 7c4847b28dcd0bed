/*
 * Keeps one byte per row, held at exactly 0 or 1, together with a count of the ones. Each mutator
 * keeps the two in step, and the readers rely on that: searching stops at once on a zero count and
 * otherwise looks for the byte value 1. The row list is built by repeated searching, while sorting
 * and deletion rebuild the bytes to follow the rows.
 */
#include "workspace/RowSelection.h"

#include <algorithm>
#include <cstring>

namespace zr {

void RowSelection::reset(int rows)
{
    m_bits.assign(std::size_t(rows < 0 ? 0 : rows), 0);
    m_count = 0;
}

bool RowSelection::isSelected(int row) const
{
    return row >= 0 && row < rowCount() && m_bits[std::size_t(row)] != 0;
}

void RowSelection::setSelected(int row, bool selected)
{
    if (row < 0 || row >= rowCount())
        return;
    std::uint8_t& bit = m_bits[std::size_t(row)];
    // An unchanged state must return here, or selecting a row twice would count it twice.
    if (bit == std::uint8_t(selected))
        return;
    bit = std::uint8_t(selected);
    m_count += selected ? 1 : -1;
}

void RowSelection::selectAll()
{
    std::fill(m_bits.begin(), m_bits.end(), std::uint8_t(1));
    m_count = rowCount();
}

void RowSelection::clear()
{
    std::fill(m_bits.begin(), m_bits.end(), std::uint8_t(0));
    m_count = 0;
}

void RowSelection::invert()
{
    for (std::uint8_t& bit : m_bits)
        bit ^= 1;
    m_count = rowCount() - m_count;
}

int RowSelection::next(int after) const
{
    if (m_count == 0)
        return -1;
    const std::size_t start = std::size_t(std::max(after + 1, 0));
    if (start >= m_bits.size())
        return -1;
    const void* hit = std::memchr(m_bits.data() + start, 1, m_bits.size() - start);
    return hit ? int(static_cast<const std::uint8_t*>(hit) - m_bits.data()) : -1;
}

QList<int> RowSelection::rows() const
{
    QList<int> out;
    out.reserve(m_count);
    for (int r = next(-1); r >= 0; r = next(r))
        out << r;
    return out;
}

void RowSelection::permute(const std::vector<std::uint32_t>& order)
{
    if (m_count == 0) {
        m_bits.assign(order.size(), 0);
        return;
    }
    std::vector<std::uint8_t> bits(order.size(), 0);
    // With bits 0,1,0 and order 2,0,1 the result is 0,0,1. An old index past the end gives an
    // unselected row.
    for (std::size_t i = 0; i < order.size(); ++i)
        bits[i] = order[i] < m_bits.size() ? m_bits[order[i]] : 0;
    m_bits.swap(bits);
    m_count = int(std::count(m_bits.begin(), m_bits.end(), std::uint8_t(1)));
}

void RowSelection::remove(const std::vector<bool>& removed)
{
    std::size_t out = 0;
    m_count = 0;
    for (std::size_t i = 0; i < m_bits.size(); ++i) {
        // Rows beyond the end of a short flag vector are kept. Writing never overtakes reading,
        // because out stays at or below i.
        if (i < removed.size() && removed[i])
            continue;
        m_bits[out++] = m_bits[i];
        m_count += m_bits[i];
    }
    m_bits.resize(out);
}

} // namespace zr
