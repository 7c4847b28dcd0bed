#pragma once

#include "formats/Tokens.h"
#include "frontend/FrontEnd.h"

#include <QString>
#include <QStringList>

namespace zr {

// The messages of the format parsers and engines, word for word.
namespace formatmsg {
inline QString invalidFormat()
{
    return QStringLiteral("Invalid Format");
}
inline QString nullSeparator()
{
    return QStringLiteral("A Null(empty) Separator has been used");
}
inline QString forbiddenPrefix()
{
    return QStringLiteral("a file or folder name can't contain any of the following ");
}
// A separator, prefix or suffix with one of the nine forbidden characters.
inline QString forbiddenInName()
{
    return forbiddenPrefix() + QString::fromUtf16(kForbiddenNameChars);
}
// The text before a directory format's first token: the characters other
// than the level divider, listed as the Windows program lists them.
inline QString forbiddenInRoot()
{
    return forbiddenPrefix() + QStringLiteral("/:*?<>|\"");
}
// A token without an action in the name builders or the tagging engine
// (only possible for a format that did not come from the parser).
inline QString errorInRenaming()
{
    return QStringLiteral("Error in Renaming");
}
inline QString errorInTagging()
{
    return QStringLiteral("Error in custom format tagging");
}
} // namespace formatmsg

// Collects messages in order and shows each one on the front end, if any,
// as a modal box (the parsers' messages carry the error icon).
class MessageLog {
public:
    void setFrontEnd(FrontEnd* fe) { m_fe = fe; }
    FrontEnd* frontEnd() const { return m_fe; }

    void show(const QString& text, MessageIcon icon = MessageIcon::Error)
    {
        m_texts << text;
        if (m_fe)
            m_fe->showMessage(text, icon);
    }
    // Takes over messages that were already shown by someone else.
    void adopt(const QStringList& texts) { m_texts << texts; }
    void clear() { m_texts.clear(); }
    const QStringList& texts() const { return m_texts; }

private:
    FrontEnd* m_fe = nullptr;
    QStringList m_texts;
};

} // namespace zr
