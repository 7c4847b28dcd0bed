/*
 * Finds a Python interpreter that can import mutagen and runs scripts with it. The interpreter is
 * looked up once per process and the result, even an empty one, is reused by each later runPython
 * call.
 */
#include "Mutagen.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace zr::test {

QString mutagenPython()
{
    static const QString python = [] {
        // Debian's python3 carries python3-mutagen; another python3 may come first on PATH.
        QString p = QStringLiteral("/usr/bin/python3");
        if (!QFile::exists(p))
            p = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (p.isEmpty())
            return QString();
        QProcess probe;
        // The import itself is the test: Python exits with a non-zero code when the module is not
        // found.
        probe.start(p, { QStringLiteral("-c"), QStringLiteral("import mutagen") });
        probe.waitForFinished();
        return probe.exitCode() == 0 ? p : QString();
    }();
    return python;
}

QString id3Prelude()
{
    return QStringLiteral("import sys\nimport mutagen.id3\n"
                          "globals().update({k: getattr(mutagen.id3, k) for k in dir(mutagen.id3) if not "
                          "k.startswith('_')})\n"
                          "p = sys.argv[1]\n");
}

QStringList runPython(const QString& script, const QStringList& args, bool* ok)
{
    QProcess py;
    // With -c, sys.argv[0] is "-c", so the arguments start at sys.argv[1].
    py.start(mutagenPython(), QStringList { QStringLiteral("-c"), script } + args);
    py.waitForFinished(60000);
    const bool good = py.exitStatus() == QProcess::NormalExit && py.exitCode() == 0;
    if (ok)
        *ok = good;
    if (!good)
        return { QString::fromUtf8(py.readAllStandardError()) };
    QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Output "a\nb\n" splits into "a", "b" and an empty text; only that last one goes.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace zr::test
