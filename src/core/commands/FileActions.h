#pragma once

#include "formats/CaseCorrection.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zr {

class FileList;

// What the music-information site is asked for.
enum class LookupKind { Artist = 1, Album = 2, Title = 3 };

// The address that searches the site at `host` for `text`: the text is
// case-corrected, prefixed by the kind's number and ":", and its blanks
// become "|" ("1:Aurora|Lane"). The search text is percent-encoded, so that
// characters such as "&" or "#" in a tag cannot change the query. A host
// without a scheme is reached over https. Empty when the text is empty.
QUrl webLookupAddress(const QString& host, LookupKind kind, const QString& text, const CaseWords& words);

// The text of the first selected row that a lookup of this kind searches
// for (its artist, album or title column); nullopt when nothing is selected.
std::optional<QString> lookupText(const FileList& list, LookupKind kind);

// The folder that holds a file: everything up to its last "/".
QString containingFolder(const QString& path);

// The full paths of the selected rows in list order (empty paths left out).
QStringList selectedPaths(const FileList& list);

// A program with its arguments, started directly (never through a shell).
struct ProcessCall {
    QString program;
    QStringList arguments;
};

// The call that hands `paths` to a running player by the user's enqueue
// command (e.g. "audacious --enqueue"): the command's words, then the paths
// as separate arguments. nullopt for an empty command or no paths.
std::optional<ProcessCall> enqueueCall(const QString& command, const QStringList& paths);

} // namespace zr
