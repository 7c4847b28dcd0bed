#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace zr {

// The four word lists of case correction, as the user edits them and the
// settings store keeps them (section "Preferences").
struct CaseWords {
    QString caseSymbols; // every character counts: a letter after one is capitalised
    QString prefixWords; // comma-separated: the letter after such a prefix is capitalised
    QString upperWords;  // comma-separated whole words written in upper case
    QString lowerWords;  // comma-separated whole words written in lower case

    bool operator==(const CaseWords&) const = default;
};

// One list: its settings key, the string resource its default comes from,
// the default, and where it lives in CaseWords. The settings store reads and
// writes the lists through this table.
struct CaseWordsSetting {
    const char* key;
    int resourceId;
    const char16_t* defaultValue;
    QString CaseWords::*member;
};

inline const std::array<CaseWordsSetting, 4> kCaseWordsSettings = { {
    { "casesymbols", 1081, u"()[]{}0123456789.~`!@#$%^&*-_+=|\\:;\"<>,?/", &CaseWords::caseSymbols },
    { "prefixwords", 1084, u"Mc,O',N',3D", &CaseWords::prefixWords },
    { "upperwords", 1085, u"DJ,MC,ABBA,MLTR,TLC,LL,II,UB40", &CaseWords::upperWords },
    { "lowerwords", 1083, u"and,aka,vs,feat", &CaseWords::lowerWords },
} };

// The characters that divide words (string resource 1082): the symbols
// without the digits, and the space. Fixed, not a setting.
inline constexpr char16_t kWordDelimiters[] = u"()[]{} .~`!@#$%^&*-_+=|\\:;\"<>,?/";

// The lists of the string table.
CaseWords defaultCaseWords();

// A comma-separated list: commas (and white space) at either end of the
// whole list are ignored, every entry is trimmed of white space.
QStringList ParseWordList(const QString& list);

} // namespace zr
