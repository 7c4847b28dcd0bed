#include "Cli.h"
#include "platform/HeapPages.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Whether `word` stands among the options, i.e. before a "--".
bool hasOption(const QStringList& args, const QString& word)
{
    for (const QString& a : args) {
        if (a == QLatin1String("--"))
            return false;
        if (a == word)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // A command works through many files in one short run.
    zr::growHeapInLargeSteps();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zurerudiz-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZR_VERSION));
    using namespace zr::cli;

    QStringList args = QCoreApplication::arguments().mid(1);
    Console console;
    if (args.isEmpty()) {
        console.out(helpText());
        return ExitUsage;
    }
    if (hasOption(args, QStringLiteral("--help")) || hasOption(args, QStringLiteral("-h"))) {
        // "COMMAND --help" shows that command's help.
        args.removeAll(QStringLiteral("--help"));
        args.removeAll(QStringLiteral("-h"));
        Invocation inv;
        QString ignored;
        parseArguments(args, inv, ignored);
        const Command* cmd = Registry::find(inv.command);
        console.out(cmd ? commandHelpText(*cmd) : helpText());
        return ExitOk;
    }
    if (hasOption(args, QStringLiteral("--version"))) {
        console.outLine(QStringLiteral("zurerudiz-cli " ZR_VERSION));
        return ExitOk;
    }
    Invocation inv;
    QString error;
    if (!parseArguments(args, inv, error)) {
        console.err(QStringLiteral("zurerudiz-cli: ") + error);
        console.err(QStringLiteral("Try 'zurerudiz-cli --help'."));
        return ExitUsage;
    }
    console.setQuiet(inv.quiet);
    console.json = inv.json;
    const qsizetype named = inv.positional.size();
    if (!readFilesFrom(inv, error)) {
        console.err(QStringLiteral("zurerudiz-cli %1: --files-from %2").arg(inv.command, error));
        return ExitUsage;
    }
    // An empty list from --files-from (find found nothing) is nothing to do,
    // not a usage error.
    if (!inv.filesFrom.isEmpty() && named == 0 && inv.positional.isEmpty())
        return ExitOk;
    const Command* cmd = Registry::find(inv.command);
    const int rc = cmd->run(inv, console);
    console.flush();
    return rc;
}
