#include "Cli.h"
#include "platform/File.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zurerudiz-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZR_VERSION));
    using namespace zr::cli;

    // The arguments as the bytes they are: a file name that is not UTF-8
    // must open the same file (QCoreApplication::arguments() would turn
    // such bytes into U+FFFD).
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << zr::fromNativePath(QByteArray(argv[i]));
    Console console;
    // The end of a run: whatever standard output did not take is an error.
    auto finish = [&](int rc) {
        console.flush();
        if (console.outputFailed()) {
            console.err(QStringLiteral("zurerudiz-cli: cannot write to standard output: ") + console.outputError());
            return rc == ExitOk ? int(ExitFailed) : rc;
        }
        return rc;
    };
    if (args.isEmpty()) {
        console.err(shortUsage());
        return ExitUsage;
    }
    Invocation inv;
    QString error;
    const bool parsed = parseArguments(args, inv, error);
    if (inv.help) {
        // "COMMAND --help" shows that command's help.
        const Command* cmd = Registry::find(inv.command);
        console.out(cmd ? commandHelpText(*cmd) : helpText());
        return finish(ExitOk);
    }
    if (inv.version) {
        console.outLine(QStringLiteral("zurerudiz-cli " ZR_VERSION));
        return finish(ExitOk);
    }
    if (!parsed) {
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
    return finish(cmd->run(inv, console));
}
