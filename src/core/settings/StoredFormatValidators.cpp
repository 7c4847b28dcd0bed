/*
 * Wraps the filename and directory format parsers as callbacks that tell whether a stored text
 * parses.
 */
#include "settings/StoredFormatValidators.h"

#include "formats/DirFormatParse.h"
#include "formats/FormatParse.h"

namespace zr::settings {

FormatValidators storedFormatValidators()
{
    FormatValidators v;
    v.fileFormat = [](const QString& text, QStringList& messages) {
        CFormatParse parse(text);
        const bool ok = parse.Parse() == 1;
        // Messages are appended whether or not the parse succeeded, and those already in the list
        // stay.
        messages += parse.messages();
        return ok;
    };
    v.dirFormat = [](const QString& text, QStringList& messages) {
        CDirFormatParse parse(text);
        const bool ok = parse.Parse() == 1;
        messages += parse.messages();
        return ok;
    };
    return v;
}

} // namespace zr::settings
