/*
 * Finds entries of the shared token table by text or by code.
 */
#include "formats/Tokens.h"

namespace zr {

const TokenInfo* findToken(QStringView text)
{
    for (const TokenInfo& t : kTokenTable)
        if (text == QStringView(t.text))
            return &t;
    return nullptr;
}

const TokenInfo& tokenInfo(TokenCode code)
{
    for (const TokenInfo& t : kTokenTable)
        if (t.code == code)
            return t;
    // Reached only by a value outside the enum, which then reads as <Ignore>.
    return kTokenTable[0];
}

} // namespace zr
