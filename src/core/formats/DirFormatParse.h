#pragma once

#include "formats/FormatMessages.h"
#include "formats/ParsedFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zr {

class FrontEnd;

// A directory format taken apart: the root, then one parsed format per
// folder level, top level first. The root is either an absolute folder
// ending in exactly one "/" or exactly the placeholder "<Current Folder>/".
struct CParsedDirFormat {
    CParsedDirFormat();

    QList<CParsedFormat> levelList;
    QString root;

    bool hasCurrentFolderRoot() const;

    bool operator==(const CParsedDirFormat&) const = default;
};

// Parses a directory format ("<Current Folder>/<Artist>/<Album>/").
// Short-lived like CFormatParse. Parse rewrites the string into its
// normalised form: the root, then every level followed by one "/".
class CDirFormatParse {
public:
    explicit CDirFormatParse(const QString& format);

    // 1 when valid and result() describes the format, 0 otherwise (the
    // messages say why). An empty format is valid: placeholder root, no
    // levels.
    int Parse(FrontEnd* fe = nullptr);

    const CParsedDirFormat& result() const { return m_parsed; }
    const QString& normalized() const { return m_format; }
    const QStringList& messages() const { return m_log.texts(); }

    // Validates the literal text before the first token.
    bool CheckRootPart(const QString& text);

private:
    QString m_format;
    CParsedDirFormat m_parsed;
    MessageLog m_log;
};

} // namespace zr
