/*
 * Splits a filename format into prefix, tokens, separators and suffix. Parse cuts off both ends
 * first and then consumes the middle from the left, token and separator in turn, so a valid format
 * has one separator fewer than tokens. Messages go through the log, which knows the front end only
 * while Parse runs.
 */
#include "formats/FormatParse.h"

#include "formats/Tokens.h"

namespace zr {

CFormatParse::CFormatParse(const QString& format)
    : m_format(format)
{
}

bool CFormatParse::IsToken(const QString& text) const
{
    return findToken(text) != nullptr;
}

bool CFormatParse::CheckSeparator(const QString& text)
{
    // Two tokens with nothing between them, as in "<Artist><Title>", end up here. Parse calls this
    // for a prefix or suffix only when there is one.
    if (text.isEmpty()) {
        m_log.show(formatmsg::nullSeparator());
        return false;
    }
    for (QChar c : QStringView(kForbiddenNameChars)) {
        if (text.contains(c)) {
            m_log.show(formatmsg::forbiddenInName());
            return false;
        }
    }
    return true;
}

// Every rejection in Parse leaves through here. A bad separator therefore gives two messages,
// first the reason from CheckSeparator and then the general one.
int CFormatParse::fail()
{
    m_parsed.tokenList.clear();
    m_parsed.separatorList.clear();
    m_log.show(formatmsg::invalidFormat());
    m_log.setFrontEnd(nullptr);
    return 0;
}

int CFormatParse::Parse(FrontEnd* fe)
{
    m_log.clear();
    m_log.setFrontEnd(fe);
    m_parsed.tokenList.clear();
    m_parsed.separatorList.clear();
    QString s = m_format;

    // The prefix is everything before the first "<", the suffix everything
    // after the last ">".
    const qsizetype firstOpen = s.indexOf(QLatin1Char('<'));
    // Demanding a ">" after the first "<" also ensures that the search for the last ">" below
    // finds one.
    if (firstOpen < 0 || s.indexOf(QLatin1Char('>'), firstOpen) < 0)
        return fail();
    m_parsed.prefix.clear();
    if (firstOpen > 0) {
        const QString candidate = s.left(firstOpen);
        s.remove(0, firstOpen);
        if (!CheckSeparator(candidate))
            return fail();
        m_parsed.prefix = candidate;
    }
    const qsizetype lastClose = s.lastIndexOf(QLatin1Char('>'));
    m_parsed.suffix.clear();
    if (lastClose != s.size() - 1) {
        const QString candidate = s.mid(lastClose + 1);
        s.truncate(lastClose + 1);
        if (!CheckSeparator(candidate))
            return fail();
        m_parsed.suffix = candidate;
    }

    // Here s starts with "<" and ends with ">": tokens and separators
    // alternate.
    while (!s.isEmpty()) {
        const qsizetype open = s.indexOf(QLatin1Char('<'));
        const qsizetype close = open < 0 ? -1 : s.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            return fail();
        const QString token = s.left(close + 1);
        s.remove(0, close + 1);
        if (!IsToken(token))
            return fail();
        m_parsed.tokenList << token;
        if (s.isEmpty())
            break;
        const qsizetype next = s.indexOf(QLatin1Char('<'));
        // Reached by a stray ">", as in "<Artist>x>": no further token opens, although text is
        // left.
        if (next < 0 || s.indexOf(QLatin1Char('>'), next) < 0)
            return fail();
        const QString separator = s.left(next);
        if (!CheckSeparator(separator))
            return fail();
        m_parsed.separatorList << separator;
        s.remove(0, next);
    }
    // The pointer is dropped so that the parser, which may live longer than the front end, does
    // not keep it.
    m_log.setFrontEnd(nullptr);
    return m_parsed.tokenList.isEmpty() ? 0 : 1;
}

} // namespace zr
