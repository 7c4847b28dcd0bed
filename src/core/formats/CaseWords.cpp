/*
 * Builds the default case-correction lists from the settings table and splits a comma-separated
 * list into trimmed entries.
 */
#include "formats/CaseWords.h"

#include "platform/Strings.h"

namespace zr {

CaseWords defaultCaseWords()
{
    CaseWords words;
    for (const CaseWordsSetting& s : kCaseWordsSettings)
        words.*s.member = QString::fromUtf16(s.defaultValue);
    return words;
}

QStringList ParseWordList(const QString& list)
{
    qsizetype begin = 0;
    qsizetype end = list.size();
    auto edge = [](QChar c) { return c == QLatin1Char(',') || text::isSpace(c); };
    while (begin < end && edge(list.at(begin)))
        ++begin;
    while (end > begin && edge(list.at(end - 1)))
        --end;
    QStringList entries;
    // Without this, split would return one empty entry for a blank list.
    if (begin == end)
        return entries;
    // An inner empty entry is kept: "a,,b" gives three.
    for (const QString& entry : list.mid(begin, end - begin).split(QLatin1Char(',')))
        entries << text::trimBoth(entry);
    return entries;
}

} // namespace zr
