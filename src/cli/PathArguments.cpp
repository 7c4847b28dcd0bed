#include "PathArguments.h"

#include "Cli.h"
#include "platform/FileSystem.h"
#include "platform/Strings.h"

namespace zr::cli {

PathArguments PathArguments::classify(const QStringList& paths, const QString& errorPrefix, Console& console)
{
    PathArguments out;
    for (const QString& path : paths) {
        if (isDirectory(path))
            continue;
        if (!exists(path)) {
            console.err(errorPrefix + path + QStringLiteral(": No such file or directory"));
            out.bad = true;
        } else if (!text::hasMp3Extension(path)) {
            console.err(errorPrefix + path + QStringLiteral(": not an MP3 file (the name must end in .mp3)"));
            out.bad = true;
        } else {
            out.files << path;
        }
    }
    return out;
}

} // namespace zr::cli
