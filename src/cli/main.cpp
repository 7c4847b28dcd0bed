#include "Cli.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zurerudiz-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZR_VERSION));
    using namespace zr::cli;

    const QStringList args = QCoreApplication::arguments().mid(1);
    Console console;
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        console.out(helpText());
        return args.isEmpty() ? ExitUsage : ExitOk;
    }
    if (args.contains(QStringLiteral("--version"))) {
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
    const Command* cmd = Registry::find(inv.command);
    const int rc = cmd->run(inv, console);
    console.flush();
    return rc;
}
