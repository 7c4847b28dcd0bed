#include "workspace/RowFilter.h"

#include "workspace/FileList.h"

#include <algorithm>

namespace zr {

namespace {

// One word of a filter. A word that begins with a quote is looked for as
// it is; `name:"two words"` is a column term with a phrase.
struct Word {
    QString text;
    bool quoted = false; // began with a quote
    bool any = false;    // held a quote: "" is a word
};

// The words of a filter: split at spaces, except inside double quotes
// (which are dropped).
QList<Word> wordsOf(const QString& text)
{
    QList<Word> words;
    Word word;
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            if (!word.any && word.text.isEmpty())
                word.quoted = true;
            inQuotes = !inQuotes;
            word.any = true;
        } else if (c.isSpace() && !inQuotes) {
            if (word.any || !word.text.isEmpty())
                words << word;
            word = Word();
        } else {
            word.text += c;
        }
    }
    if (word.any || !word.text.isEmpty())
        words << word;
    return words;
}

// A header text as a filter names it: lower case, without spaces.
QString filterName(const QString& header)
{
    QString out;
    for (const QChar c : header)
        if (!c.isSpace())
            out += c.toLower();
    return out;
}

// The column a filter calls `name`, or -1.
int filterColumn(ListKind list, const QString& name)
{
    const QString wanted = filterName(name);
    for (const ColumnInfo& c : columnTable(list))
        if (filterName(QLatin1String(c.header)) == wanted)
            return c.index;
    return -1;
}

} // namespace

std::optional<RowFilter> RowFilter::parse(ListKind list, const QString& text, QString* error)
{
    RowFilter filter;
    for (const Word& word : wordsOf(text)) {
        Term term;
        const qsizetype colon = word.quoted ? -1 : word.text.indexOf(QLatin1Char(':'));
        const QString name = colon > 0 ? word.text.left(colon) : QString();
        const int column = colon > 0 ? filterColumn(list, name) : -1;
        if (column >= 0) {
            term.column = column;
            term.text = word.text.mid(colon + 1);
            term.empty = term.text.isEmpty();
        } else if (colon > 0 && std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetter(); })) {
            // Letters and a colon name a column: a mistyped one is said,
            // not looked for as text (quote the word for that).
            if (error)
                *error = QStringLiteral("no column called \"%1\" (columns: %2)")
                             .arg(name, columnNames(list).join(QStringLiteral(", ")));
            return std::nullopt;
        } else {
            // Anything else (a time such as 3:45) is looked for as it is.
            term.text = word.text;
        }
        if (term.column < 0 && term.text.isEmpty())
            continue;
        filter.m_terms << term;
    }
    return filter;
}

bool RowFilter::matches(const FileList& list, int row) const
{
    for (const Term& term : m_terms) {
        bool found = false;
        if (term.column >= 0) {
            const QString cell = list.cellText(row, term.column);
            found = term.empty ? cell.trimmed().isEmpty() : cell.contains(term.text, Qt::CaseInsensitive);
        } else {
            // The texts a user reads and types: the names and the tag fields
            // (the technical columns are searched by name only).
            for (int c = col::FileName; c <= col::FilePath && !found; ++c)
                found = list.cellText(row, c).contains(term.text, Qt::CaseInsensitive);
            if (!found)
                found = list.cellText(row, statusColumn(list.kind())).contains(term.text, Qt::CaseInsensitive);
        }
        if (!found)
            return false;
    }
    return true;
}

QList<int> RowFilter::matchingRows(const FileList& list) const
{
    QList<int> rows;
    for (int row = 0; row < list.rowCount(); ++row)
        if (matches(list, row))
            rows << row;
    return rows;
}

} // namespace zr
