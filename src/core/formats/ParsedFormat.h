#pragma once

#include <QString>
#include <QStringList>

namespace zr {

// A filename format, or one level of a directory format, taken apart:
// prefix, tokens divided by separators, suffix. A literal directory level
// has only `literalName`.
struct CParsedFormat {
    QString literalName;       // a directory level without tokens; empty otherwise
    QStringList tokenList;     // the tokens in the order they appear
    QStringList separatorList; // element i divides tokens i and i+1
    QString suffix;
    QString prefix;

    bool isLiteral() const { return tokenList.isEmpty() && !literalName.isEmpty(); }

    bool operator==(const CParsedFormat&) const = default;
};

} // namespace zr
