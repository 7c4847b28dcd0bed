/*
 * Runs one process within a single call: options first, then the input, then a wait with a limit,
 * and the output last.
 */
#include "support/CliRunner.h"

#include <QProcess>

namespace zr::test {

QString cliPath()
{
    return QStringLiteral(ZR_CLI_PATH);
}

CliRun runProgram(const QString& program, const QStringList& args, const CliCall& call)
{
    QProcess p;
    p.setProcessEnvironment(call.env);
    if (call.mergeChannels)
        p.setProcessChannelMode(QProcess::MergedChannels);
    if (!call.stdoutFile.isEmpty())
        p.setStandardOutputFile(call.stdoutFile);
    if (!call.workingDirectory.isEmpty())
        p.setWorkingDirectory(call.workingDirectory);
    p.start(program, args);
    p.write(call.input);
    p.closeWriteChannel();
    CliRun r;
    if (!p.waitForFinished(call.timeoutMs)) {
        // The second wait lets the killed process end before `p` is destroyed. The result keeps
        // exitCode -1 with crashed false, which tells a timeout from a crash.
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = r.crashed ? -1 : p.exitCode();
    r.bytes = p.readAllStandardOutput();
    r.out = QString::fromUtf8(r.bytes);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace zr::test
