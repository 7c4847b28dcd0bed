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

struct OptionInfo {
    QString name; // without the leading "--" (or "-" for one letter)
    bool takesValue = false;
    QString valueName; // shown in the help
    QString help;
    // The value names a file: its bytes are kept as they are (see
    // nativePath); other values are texts, where a byte that is not UTF-8
    // becomes U+FFFD.
    bool path = false;
    // The values the option takes, when it has a fixed set (completion).
    QStringList choices = {};
};

// What the user asked for: the global options, the command's own options
// and the remaining words.
struct Invocation {
    QString command;
    QString settingsFile;      // --settings FILE
    bool recurse = false;      // -r
    int tagVersion = 0;        // 1 for --v1, 2 for --v2, 0 when not given
    int id3v2Version = -1;     // --id3v2-version: 0 keep, 3, 4; -1 the setting
    bool json = false;         // --json: one JSON object per file on standard output
    bool quiet = false;        // --quiet: no progress line on standard error
    QString filesFrom;         // --files-from FILE ("-": standard input)
    bool nulSeparated = false; // -0: the names of --files-from end in NUL bytes
    bool help = false;         // --help / -h
    bool version = false;      // --version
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
    int order = 0; // place in the help
    QString usage; // the words after the command name
    QString summary;
    QList<OptionInfo> options;
    std::function<int(const Invocation&, Console&)> run;
    bool json = false; // prints one JSON object per file with --json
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

    void out(const QString& text); // no newline added
    void outLine(const QString& text) { out(text + QLatin1Char('\n')); }
    void err(const QString& text); // a line on standard error
    void flush();
    // Whether everything written to standard output reached it; with
    // `error` the reason of the first failure.
    bool outputFailed() const { return !m_outError.isEmpty(); }
    QString outputError() const { return m_outError; }
    // With --json each object is written out at once, so that an
    // interrupted run leaves the lines of the files done.
    void endRecord();

    bool assumeYes = false;
    bool json = false;          // --json: reports are JSON Lines on standard output
    bool filesReported = false; // a command printed its own per-file objects

    // No progress line even on a terminal (--quiet).
    void setQuiet(bool quiet);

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
    QString m_outError;
    qint64 m_lastDraw = 0; // when the progress line was last drawn (ms)
    QByteArray m_buffer;
};

// Parses the arguments (options may stand before or after the command name).
// An option that takes a value takes the next argument whatever it looks
// like, or the text after "=" (--comment=--x). --help and --version are
// options like the others: a command is not needed with them. Returns false
// with a message on bad usage.
bool parseArguments(const QStringList& args, Invocation& inv, QString& error);

QString helpText();
// The few lines a bare zurerudiz-cli prints on standard error.
QString shortUsage();
// A path as a line of text shows it: bytes that are not UTF-8 as U+FFFD,
// control characters (a newline in a name) escaped as \n, \t, \xHH and a
// backslash doubled.
QString shownPath(const QString& path);
// "--name VALUE" or "-r" as the help shows an option.
QString optionFlag(const OptionInfo& option);
// The help of one command: its usage, summary and options.
QString commandHelpText(const Command& command);

// The global options, valid with every command (name without dashes).
const QList<OptionInfo>& globalOptions();

// Reads the names of --files-from (one per line, or NUL-separated with -0)
// and appends them to the positional words. False with a message when the
// list cannot be read.
bool readFilesFrom(Invocation& inv, QString& error);

} // namespace zr::cli
