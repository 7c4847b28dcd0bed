#pragma once

#include "formats/ParsedFormat.h"

#include <QString>
#include <QStringList>

namespace zr {

// Splits a file name (without extension) or a folder name into one value per
// token of the format, in token order. Each separator is taken at its first
// occurrence in what is left (left to right, never greedy), so the last
// value keeps any later separators. White space next to a separator is
// dropped from both neighbours. `values` is left empty when the name does
// not fit: a missing prefix, suffix or separator, or a format without tokens.
void MatchName(const QString& name, const CParsedFormat& format, QStringList& values);

inline QStringList MatchName(const QString& name, const CParsedFormat& format)
{
    QStringList values;
    MatchName(name, format, values);
    return values;
}

} // namespace zr
