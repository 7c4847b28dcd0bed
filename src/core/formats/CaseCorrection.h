#pragma once

#include "formats/CaseWords.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zr {

// Title case with the user's word lists:
//   "the_beatles - let it be"   -> "The Beatles - Let It Be"
//   "dj shadow feat. mc solaar" -> "DJ Shadow feat. MC Solaar"
// Upper and lower case follow Unicode (Qt).
class CaseCorrector {
public:
    explicit CaseCorrector(const CaseWords& words);

    QString correct(const QString& text) const;

private:
    QString m_symbols; // the capitalisation symbols and a space
    QStringList m_prefixes;
    QStringList m_upper;
    QStringList m_lower;
};

// One-off correction; build a CaseCorrector for many texts.
QString CorrectCase(const QString& text, const CaseWords& words);

// The steps of the correction, in their order.
// Each space swallows the white space that follows it.
QString CollapseSpaces(const QString& text);
// A character right after one of the symbols becomes upper case.
QString CapitalizeAfterSymbols(const QString& text, QStringView symbols);
// Runs of delimiters and words, alternating, starting with a run (maybe
// empty): run 0, word 0, run 1, word 1, ... rebuild the text.
void SplitWords(const QString& text, QStringView delimiters, QStringList& runs, QStringList& words);
// The letter after a matching prefix (letter case ignored) becomes upper
// case; an empty prefix matches every word.
QString ApplyPrefixWords(const QString& word, const QStringList& prefixes);
// A word equal to an entry (letter case ignored) is written in lower case.
QString ApplyLowerWords(const QString& word, const QStringList& lowerWords);
// A word equal to an entry (letter case ignored) is written in upper case.
QString ApplyUpperWords(const QString& word, const QStringList& upperWords);
QString JoinWords(const QStringList& runs, const QStringList& words);

// The path "Clean Filenames" gives a file: the folder, the corrected name
// and the extension in lower case. The path itself when the corrected name
// would be empty (a name of underscores only).
QString CleanedFileNamePath(const QString& path, const CaseCorrector& corrector);

// Renames the file to CleanedFileNamePath, never over another file; a change
// of letter case alone works. Returns the new path. Raises FileException.
QString CleanRowFileName(const QString& path, const CaseCorrector& corrector);

} // namespace zr
