/*
 * Turns the list's selection and the given texts into what an outside program needs: a web search
 * address, the selected paths or a command to start. The functions only build values; they open no
 * page and start no process.
 */
#include "commands/FileActions.h"

#include "workspace/Columns.h"
#include "workspace/FileList.h"

#include <QProcess>

namespace zr {

QUrl webLookupAddress(const QString& host, LookupKind kind, const QString& text, const CaseWords& words)
{
    if (text.isEmpty())
        return {};
    QString search = QString::number(int(kind)) + QLatin1Char(':') + CorrectCase(text, words);
    // Has to happen before the encoding, which would turn a blank into %20 and leave nothing to
    // replace.
    search.replace(QLatin1Char(' '), QLatin1Char('|'));

    QString base = host.trimmed();
    if (!base.contains(QLatin1String("://")))
        base.prepend(QLatin1String("https://"));
    // Leaves just the one slash that the appended path begins with.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base + QLatin1String("/cg/amg.dll"));
    const QByteArray encoded = QUrl::toPercentEncoding(search, ":|");
    url.setQuery(QLatin1String("p=amg&sql=") + QString::fromLatin1(encoded), QUrl::TolerantMode);
    return url.isValid() ? url : QUrl();
}

std::optional<QString> lookupText(const FileList& list, LookupKind kind)
{
    const int row = list.selection().next(-1);
    if (row < 0)
        return std::nullopt;
    const int column = kind == LookupKind::Artist ? col::Artist : kind == LookupKind::Album ? col::Album : col::Title;
    return list.cellText(row, column);
}

QString containingFolder(const QString& path)
{
    // Keeps the slash: "/music/a.mp3" gives "/music/", and a bare name gives an empty text.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

QStringList selectedPaths(const FileList& list)
{
    QStringList paths;
    for (int row = list.selection().next(-1); row >= 0; row = list.selection().next(row)) {
        const QString path = list.GetItemPath(row);
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

std::optional<ProcessCall> enqueueCall(const QString& command, const QStringList& paths)
{
    // Only the command is split; the paths are added afterwards, so blanks in them cannot break
    // them up.
    QStringList words = QProcess::splitCommand(command);
    if (words.isEmpty() || paths.isEmpty())
        return std::nullopt;
    ProcessCall call;
    call.program = words.takeFirst();
    call.arguments = words + paths;
    return call;
}

} // namespace zr
