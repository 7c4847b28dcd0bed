#pragma once

#include "workspace/Columns.h"

#include <QList>
#include <QString>
#include <optional>

namespace zr {

class FileList;

// What a user types to find rows, in the filter box over a list or after
// `list --filter`: words separated by spaces (a phrase in double quotes),
// every one of which a row must match.
// - a plain word matches when the file name, a tag field, the path or the
//   status contains it;
// - `name:value` matches when the column called `name` (its header text,
//   any case, spaces left out: `filename:`, `artist:`, `status:`) contains
//   `value` (`artist:"the beatles"`); `name:` alone matches an empty cell;
// - a word that begins with a double quote is looked for as it is.
// Comparisons ignore case. An empty filter matches every row.
class RowFilter {
public:
    // The filter of `text` over the columns of `list`; nothing, with the
    // reason in `error`, when a `name:` is no column of that list.
    static std::optional<RowFilter> parse(ListKind list, const QString& text, QString* error = nullptr);

    bool isEmpty() const { return m_terms.isEmpty(); }
    bool matches(const FileList& list, int row) const;
    // The rows of `list` that match, in row order.
    QList<int> matchingRows(const FileList& list) const;

private:
    struct Term {
        int column = -1;    // -1: any column
        QString text;       // what the cell must contain, in any case
        bool empty = false; // `name:` alone: the cell must be empty
    };
    QList<Term> m_terms;
};

} // namespace zr
