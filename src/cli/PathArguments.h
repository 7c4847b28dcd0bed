#pragma once

#include <QString>
#include <QStringList>

namespace zr::cli {

class Console;

// The PATH arguments of a command that loads files: folders are loaded one
// by one; MP3 files named directly form one list. Names that are neither
// are reported on standard error.
struct PathArguments {
    QStringList files;  // MP3 files named directly, in the given order
    bool bad = false;   // a PATH was missing or not an MP3 file

    static PathArguments classify(const QStringList& paths, const QString& errorPrefix, Console& console);
};

} // namespace zr::cli
