#pragma once

#include "frontend/FrontEnd.h"

#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>
#include <functional>

// The command-line program: a table of commands, each in its own source file
// (cmd_*.cpp), registered by a static Registrar. The commands only parse
// their arguments, call the core and print.
namespace zr::cli {

enum ExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

struct OptionSpec {
    QString name;        // without the leading "--" (or "-" for one letter)
    bool takesValue = false;
    QString valueName;   // shown in the help
    QString help;
};

// What the user asked for: the global options, the command's own options
// and the remaining words.
struct Invocation {
    QString command;
    QString settingsFile;   // --settings FILE
    bool recurse = false;   // -r
    int tagVersion = 0;     // 1 for --v1, 2 for --v2, 0 when not given
    int id3v2Version = -1;  // --id3v2-version: 0 keep, 3, 4; -1 the setting
    QMultiMap<QString, QString> options;
    QStringList positional;

    bool has(const QString& name) const { return options.contains(name); }
    QString value(const QString& name, const QString& fallback = {}) const
    {
        // QMultiMap keeps the last inserted value first.
        return options.contains(name) ? options.value(name) : fallback;
    }
};

class Console;

struct Command {
    QString name;
    int order = 0;          // place in the help
    QString usage;          // the words after the command name
    QString summary;
    QList<OptionSpec> options;
    std::function<int(const Invocation&, Console&)> run;
};

class Registry {
public:
    static void add(Command command);
    static const Command* find(const QString& name);
    static QList<const Command*> all();
};

struct Registrar {
    explicit Registrar(Command command) { Registry::add(std::move(command)); }
};

// Standard output and error as UTF-8, and the front end the core reports
// through: progress and status only when standard error is a terminal,
// messages always, questions answered from standard input.
class Console : public FrontEnd {
public:
    Console();
    ~Console() override;

    void out(const QString& text);       // no newline added
    void outLine(const QString& text) { out(text + QLatin1Char('\n')); }
    void err(const QString& text);       // a line on standard error
    void flush();

    bool assumeYes = false;

    void setStatusLine(const QString& text) override;
    void setProgress(int position, int total) override;
    void setPercentLabel(const QString& text) override;
    void showMessage(const QString& text, MessageIcon icon) override;
    bool prompt(const QString& text, PromptButtons buttons) override;
    bool pumpAndCheckCancel() override;

    QString lastStatusLine() const { return m_status; }

private:
    bool m_progressToTerminal = false;
    QString m_status;
    QByteArray m_buffer;
};

// Parses the arguments (options may stand before or after the command name).
// Returns false with a message on bad usage.
bool parseArguments(const QStringList& args, Invocation& inv, QString& error);

QString helpText();

} // namespace zr::cli
