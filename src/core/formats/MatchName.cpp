/*
 * Reads token values out of a name by cutting off prefix and suffix and then splitting the rest at
 * the separators from left to right. The list is cleared first and again on a late mismatch, so
 * callers never see a partial result.
 */
#include "formats/MatchName.h"

#include "platform/Strings.h"

namespace zr {

void MatchName(const QString& name, const CParsedFormat& format, QStringList& values)
{
    values.clear();
    QStringView s(name);
    if (!format.prefix.isEmpty()) {
        if (!s.startsWith(format.prefix))
            return;
        s = s.mid(format.prefix.size());
    }
    if (!format.suffix.isEmpty()) {
        // Tested on what the prefix left over, so the two cannot share characters: "ab" does not
        // fit prefix "ab" with suffix "b".
        if (!s.endsWith(format.suffix))
            return;
        s.chop(format.suffix.size());
    }
    if (format.tokenList.isEmpty())
        return;
    QString rest = s.toString();
    for (const QString& separator : format.separatorList) {
        const qsizetype at = separator.isEmpty() ? -1 : rest.indexOf(separator);
        if (at < 0) {
            values.clear();
            return;
        }
        values << text::trimRight(rest.left(at));
        rest = text::trimLeft(rest.mid(at + separator.size()));
    }
    values << rest;
}

} // namespace zr
