#pragma once

#include <QString>
#include <QStringList>

// Runs Python scripts that read or write tags with mutagen, the tag library
// other programs are checked against. Tests skip when it is not installed.
namespace zr::test {

// The Python that has mutagen; empty when there is none.
QString mutagenPython();

// Runs `script` with the arguments (sys.argv[1:]); returns what it printed,
// split into lines (the last, empty line dropped). `ok` is false when the
// script failed; its error output is then the only line.
QStringList runPython(const QString& script, const QStringList& args, bool* ok = nullptr);

// The first lines of a script over one file: every name of mutagen.id3
// imported, the file's path in `p` (sys.argv[1]).
QString id3Prelude();

} // namespace zr::test
