#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace zr {
class Workspace;
}

namespace zr::cli {

class Console;

// The PATH arguments of a command that loads files: folders are loaded one
// by one; MP3 files named directly form one list. Names that are neither
// are reported on standard error.
struct PathArguments {
    QStringList files; // MP3 files named directly, in the given order
    bool bad = false;  // a PATH was missing or not an MP3 file

    static PathArguments classify(const QStringList& paths, const QString& errorPrefix, Console& console);

    // Walks `paths` (the PATH arguments these were classified from): loads
    // each folder on its own, and the files named directly once, where the
    // first of them was named; calls `group` after each load. A folder that
    // cannot be read (or a subfolder of it) is reported on standard error.
    // Returns false when any folder could not be read.
    bool loadEach(const QStringList& paths, Workspace& workspace, const QString& errorPrefix, Console& console,
        const std::function<void()>& group) const;
};

} // namespace zr::cli
