#include "formats/DirFormatParse.h"

#include "formats/FormatParse.h"
#include "formats/Tokens.h"

namespace zr {

namespace {

const QString& currentFolder()
{
    static const QString text = QString::fromUtf16(kCurrentFolderText);
    return text;
}

void chopTrailingSeparators(QString& s)
{
    while (s.endsWith(kDirSeparator))
        s.chop(1);
}

void removeLeadingSeparators(QString& s)
{
    qsizetype n = 0;
    while (n < s.size() && s.at(n) == kDirSeparator)
        ++n;
    s.remove(0, n);
}

CParsedFormat singleToken(TokenCode code)
{
    CParsedFormat f;
    f.tokenList << tokenText(code);
    return f;
}

} // namespace

CParsedDirFormat::CParsedDirFormat()
    : levelList { singleToken(TokenCode::Artist), singleToken(TokenCode::Title) }
    , root(currentFolder())
{
}

bool CParsedDirFormat::hasCurrentFolderRoot() const
{
    return root == currentFolder();
}

CDirFormatParse::CDirFormatParse(const QString& format)
    : m_format(format)
{
}

bool CDirFormatParse::CheckRootPart(const QString& text)
{
    // Linux has no drive letters: a colon is never part of a root here.
    for (QChar c : QStringView(kForbiddenRootChars)) {
        if (text.contains(c)) {
            m_log.show(formatmsg::forbiddenInRoot());
            return false;
        }
    }
    return true;
}

int CDirFormatParse::Parse(FrontEnd* fe)
{
    m_log.clear();
    m_log.setFrontEnd(fe);
    struct ResetFrontEnd {
        MessageLog& log;
        ~ResetFrontEnd() { log.setFrontEnd(nullptr); }
    } reset { m_log };

    // Formats written on Windows divide levels with backslashes; runs of
    // dividers are one divider (empty levels are ignored).
    QString f = m_format;
    f.replace(kAlternateDirSeparator, kDirSeparator);
    while (f.contains(QStringLiteral("//")))
        f.replace(QStringLiteral("//"), QStringLiteral("/"));

    QString root;
    if (!f.isEmpty()) {
        chopTrailingSeparators(f);
        f += kDirSeparator;
        f.remove(currentFolder());
        const qsizetype firstToken = f.indexOf(QLatin1Char('<'));
        const QString head = firstToken < 0 ? f : f.left(firstToken);
        if (!CheckRootPart(head))
            return 0;
        // An absolute root is the head up to its last divider: "/" or
        // "/music/". Anything else is made of literal levels below the
        // current folder.
        if (head.startsWith(kDirSeparator))
            root = head.left(head.lastIndexOf(kDirSeparator) + 1);
    }
    if (root.isEmpty()) {
        root = currentFolder();
    } else {
        chopTrailingSeparators(root);
        root += kDirSeparator;
    }

    // The root stands only at the start: levels that look like a part of it
    // further down are levels of their own.
    QString rest = f.startsWith(root) ? f.mid(root.size()) : f;
    removeLeadingSeparators(rest);
    f = root + rest;
    chopTrailingSeparators(f);
    f += kDirSeparator;
    m_format = f;

    m_parsed.levelList.clear();
    if (!rest.isEmpty() && !rest.endsWith(kDirSeparator))
        rest += kDirSeparator;
    while (rest.contains(kDirSeparator)) {
        const qsizetype at = rest.indexOf(kDirSeparator);
        const QString level = rest.left(at);
        rest = rest.mid(at + 1);
        removeLeadingSeparators(rest);
        if (level.isEmpty())
            continue;
        if (!level.contains(QLatin1Char('<')) && !level.contains(QLatin1Char('>'))) {
            CParsedFormat literal;
            literal.literalName = level;
            m_parsed.levelList << literal;
            continue;
        }
        CFormatParse parse(level);
        const int ok = parse.Parse(fe);
        m_log.adopt(parse.messages());
        if (!ok) {
            m_parsed.levelList.clear();
            return 0;
        }
        m_parsed.levelList << parse.result();
    }
    m_parsed.root = root;
    return 1;
}

} // namespace zr
