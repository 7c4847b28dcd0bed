#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs zurerudiz-cli (or another program) as a user or a script runs it:
// the one way the tests start a program and read what it gave back.
namespace zr::test {

struct CliRun {
    int exitCode = -1; // -1 when it crashed or did not end in time
    bool crashed = false;
    QByteArray bytes; // standard output as written
    QString out;      // the same as UTF-8 text
    QString err;      // standard error as UTF-8 text
};

struct CliCall {
    QByteArray input;         // standard input; closed after it
    QString workingDirectory; // empty: the test's own
    QString stdoutFile;       // standard output goes there instead
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool mergeChannels = false; // standard error into standard output
    int timeoutMs = 60000;
};

// The command-line program the build made.
QString cliPath();

CliRun runProgram(const QString& program, const QStringList& args, const CliCall& call = {});

// zurerudiz-cli with `args`.
inline CliRun runCli(const QStringList& args, const CliCall& call = {})
{
    return runProgram(cliPath(), args, call);
}

// zurerudiz-cli with "--settings FILE" before `args`.
inline CliRun runCliWith(const QString& settingsFile, const QStringList& args, const CliCall& call = {})
{
    return runCli(QStringList { QStringLiteral("--settings"), settingsFile } + args, call);
}

} // namespace zr::test
