#pragma once

#include <QList>
#include <cstdint>
#include <vector>

namespace zr {

// The selected rows of one list, one byte per row, with a running count so
// that "how many are selected" costs nothing.
class RowSelection {
public:
    // `rows` rows, none selected.
    void reset(int rows);
    int rowCount() const { return int(m_bits.size()); }

    bool isSelected(int row) const;
    // Rows outside the list are ignored.
    void setSelected(int row, bool selected);
    void selectAll();
    void clear();
    // Toggles every row.
    void invert();

    int count() const { return m_count; }
    bool any() const { return m_count > 0; }
    // The first selected row after `after` (-1 starts at row 0), or -1.
    int next(int after) const;
    // The selected rows in ascending order.
    QList<int> rows() const;

    // Reorders the rows: new row i is old row order[i].
    void permute(const std::vector<std::uint32_t>& order);
    // Drops the rows whose flag is set in `removed` (indexed by old row).
    void remove(const std::vector<bool>& removed);

private:
    std::vector<std::uint8_t> m_bits;
    int m_count = 0;
};

} // namespace zr
