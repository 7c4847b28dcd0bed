/*
 * Corrects letter case in a text and uses that to clean file names. A corrector parses the word
 * lists once; each text is then lower-cased, tidied, capitalised after symbols, split into words
 * and runs of delimiters, adjusted word by word and joined again. Since the text starts in lower
 * case, the later steps mostly raise letters. A file is renamed only when its cleaned path
 * differs.
 */
#include "formats/CaseCorrection.h"

#include "platform/FileSystem.h"

#include "formats/Renaming.h"
#include "formats/Tokens.h"
#include "platform/Strings.h"

#include <algorithm>

namespace zr {

namespace {

// Upper case of the character at i, one character for one (a surrogate pair
// counts as one character).
void upperAt(QString& s, qsizetype i)
{
    // An index outside the text is ignored, so correct() may pass 0 even when trimming left
    // nothing.
    if (i < 0 || i >= s.size())
        return;
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, s.at(i + 1)));
        // Written back only if the upper case also takes two units, so the text keeps its length
        // and callers' indexes stay valid.
        if (QChar::requiresSurrogates(upper)) {
            s[i] = QChar(QChar::highSurrogate(upper));
            s[i + 1] = QChar(QChar::lowSurrogate(upper));
        }
        return;
    }
    s[i] = c.toUpper();
}

bool equalsAny(const QString& word, const QStringList& entries)
{
    for (const QString& e : entries)
        if (word.compare(e, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString CollapseSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text.at(i);
        // Only a plain space starts a run: a tab after it is dropped, a tab before it stays.
        if (text.at(i) == QLatin1Char(' ')) {
            while (i + 1 < text.size() && text::isSpace(text.at(i + 1)))
                ++i;
        }
    }
    return out;
}

QString CapitalizeAfterSymbols(const QString& text, QStringView symbols)
{
    QString s = text;
    for (qsizetype i = 1; i < s.size(); ++i)
        if (symbols.contains(s.at(i - 1)))
            upperAt(s, i);
    return s;
}

// Gives as many runs as words, or one more when the text is empty or ends in delimiters: "a)"
// gives the runs "" and ")" and the word "a".
void SplitWords(const QString& text, QStringView delimiters, QStringList& runs, QStringList& words)
{
    runs.clear();
    words.clear();
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        const qsizetype runStart = i;
        while (i < n && delimiters.contains(text.at(i)))
            ++i;
        runs << text.mid(runStart, i - runStart);
        if (i >= n)
            break;
        const qsizetype wordStart = i;
        while (i < n && !delimiters.contains(text.at(i)))
            ++i;
        words << text.mid(wordStart, i - wordStart);
        if (i >= n)
            break;
    }
}

QString ApplyPrefixWords(const QString& word, const QStringList& prefixes)
{
    QString w = word;
    // Every matching prefix acts, not just the first. With "Mc", "Mcdonald" becomes "McDonald",
    // while "Mc" alone has no letter to raise.
    for (const QString& prefix : prefixes)
        if (w.size() > prefix.size() && w.startsWith(prefix, Qt::CaseInsensitive))
            upperAt(w, prefix.size());
    return w;
}

QString ApplyLowerWords(const QString& word, const QStringList& lowerWords)
{
    return equalsAny(word, lowerWords) ? word.toLower() : word;
}

QString ApplyUpperWords(const QString& word, const QStringList& upperWords)
{
    return equalsAny(word, upperWords) ? word.toUpper() : word;
}

QString JoinWords(const QStringList& runs, const QStringList& words)
{
    QString out;
    for (qsizetype i = 0; i < std::max(runs.size(), words.size()); ++i) {
        if (i < runs.size())
            out += runs.at(i);
        if (i < words.size())
            out += words.at(i);
    }
    return out;
}

// The space is added after trimming, which would remove it, so words after a space are capitalised
// even with no symbols set.
CaseCorrector::CaseCorrector(const CaseWords& words)
    : m_symbols(text::trimBoth(words.caseSymbols) + QLatin1Char(' '))
    , m_prefixes(ParseWordList(words.prefixWords))
    , m_upper(ParseWordList(words.upperWords))
    , m_lower(ParseWordList(words.lowerWords))
{
}

QString CaseCorrector::correct(const QString& input) const
{
    if (input.isEmpty())
        return input;
    QString s = input;
    // Comes before trimming, so that underscores at the ends go too.
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    s.replace(QStringLiteral("%20"), QStringLiteral(" "));
    s = text::trimBoth(s).toLower();
    s = CollapseSpaces(s);
    s = CapitalizeAfterSymbols(s, m_symbols);
    QStringList runs, words;
    SplitWords(s, QStringView(kWordDelimiters), runs, words);
    for (QString& word : words) {
        word = ApplyPrefixWords(word, m_prefixes);
        word = ApplyLowerWords(word, m_lower);
        // Runs after the lower-case list, so a word in both lists ends in upper case.
        word = ApplyUpperWords(word, m_upper);
    }
    s = JoinWords(runs, words);
    // Raises a first word that the lower-case list took down: "and So On" becomes "And So On".
    upperAt(s, 0);
    return s;
}

QString CorrectCase(const QString& text, const CaseWords& words)
{
    return CaseCorrector(words).correct(text);
}

QString CleanedFileNamePath(const QString& path, const CaseCorrector& corrector)
{
    const qsizetype slash = path.lastIndexOf(kDirSeparator);
    const QString folder = path.left(slash + 1);
    const QString fileName = path.mid(slash + 1);
    // The extension is taken to be four characters (".mp3").
    const qsizetype extAt = std::max<qsizetype>(0, fileName.size() - 4);
    const QString name = corrector.correct(fileName.left(extAt));
    // Names of four characters or fewer also end here, because extAt is 0 for them.
    if (name.isEmpty())
        return path;
    return folder + name + fileName.mid(extAt).toLower();
}

QString CleanRowFileName(const QString& path, const CaseCorrector& corrector)
{
    // A name that is not UTF-8 is cleaned into one that is.
    const QString newPath = withValidName(CleanedFileNamePath(path, corrector));
    if (newPath == path)
        return path;
    return renameFileTo(path, newPath);
}

} // namespace zr
