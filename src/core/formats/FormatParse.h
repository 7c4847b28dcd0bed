#pragma once

#include "formats/FormatMessages.h"
#include "formats/ParsedFormat.h"

#include <QString>
#include <QStringList>

namespace zr {

class FrontEnd;

// Parses a filename format ("<Artist> - <Title>"). Short-lived: construct on
// a format, call Parse, copy result() out when Parse returned 1.
//
// Every message (in the order the user sees them) is shown on the front end
// given to Parse as a modal error box, and kept in messages() for the callers
// that have no window (the command line, the settings loader).
class CFormatParse {
public:
    explicit CFormatParse(const QString& format);

    // 1 when the format is valid and result() describes it, 0 otherwise.
    // After a failure both lists of result() are empty.
    int Parse(FrontEnd* fe = nullptr);

    const CParsedFormat& result() const { return m_parsed; }
    const QStringList& messages() const { return m_log.texts(); }

    // Whether a text is exactly one of the tokens.
    bool IsToken(const QString& text) const;

    // Validates one prefix, suffix or separator; reports why it is rejected.
    bool CheckSeparator(const QString& text);

private:
    int fail();

    QString m_format;
    CParsedFormat m_parsed;
    MessageLog m_log;
};

} // namespace zr
