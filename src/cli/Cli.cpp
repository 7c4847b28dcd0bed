#include "Cli.h"

#include <QSet>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>

namespace zr::cli {

namespace {

std::map<QString, Command>& registry()
{
    static std::map<QString, Command> commands;
    return commands;
}

// Global options, valid with every command.
const QList<OptionSpec>& globalOptions()
{
    static const QList<OptionSpec> specs = {
        { QStringLiteral("settings"), true, QStringLiteral("FILE"), QStringLiteral("use this settings file") },
        { QStringLiteral("r"), false, {}, QStringLiteral("load folders with all their subfolders") },
        { QStringLiteral("v1"), false, {}, QStringLiteral("work on the ID3v1.1 list") },
        { QStringLiteral("v2"), false, {}, QStringLiteral("work on the ID3v2.x list") },
        { QStringLiteral("id3v2-version"), true, QStringLiteral("keep|3|4"),
            QStringLiteral("ID3v2 version of written tags: keep the file's (new tags 2.3), or 2.3, or 2.4") },
    };
    return specs;
}

const OptionSpec* findSpec(const QList<OptionSpec>& specs, const QString& name)
{
    for (const OptionSpec& s : specs)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Splits "--name=value" / "--name" / "-r" into the name and an inline value.
bool splitOption(const QString& arg, QString& name, QString& value, bool& hasValue)
{
    if (arg.startsWith(QLatin1String("--")) && arg.size() > 2) {
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        hasValue = eq > 0;
        name = hasValue ? arg.mid(2, eq - 2) : arg.mid(2);
        value = hasValue ? arg.mid(eq + 1) : QString();
        return true;
    }
    if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1 && arg != QLatin1String("-")) {
        name = arg.mid(1);
        hasValue = false;
        return true;
    }
    return false;
}

bool anyCommandTakesValue(const QString& name)
{
    if (const OptionSpec* g = findSpec(globalOptions(), name))
        return g->takesValue;
    for (const auto& [key, cmd] : registry())
        if (const OptionSpec* s = findSpec(cmd.options, name); s && s->takesValue)
            return true;
    return false;
}

} // namespace

void Registry::add(Command command)
{
    registry()[command.name] = std::move(command);
}

const Command* Registry::find(const QString& name)
{
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

QList<const Command*> Registry::all()
{
    QList<const Command*> list;
    for (const auto& [key, cmd] : registry())
        list.append(&cmd);
    std::stable_sort(list.begin(), list.end(), [](const Command* a, const Command* b) { return a->order < b->order; });
    return list;
}

bool parseArguments(const QStringList& args, Invocation& inv, QString& error)
{
    // First find the command: the first word that is neither an option nor
    // the value of one.
    int commandIndex = -1;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--")) {
            if (i + 1 < args.size())
                commandIndex = i + 1;
            break;
        }
        QString name, value;
        bool hasValue = false;
        if (splitOption(a, name, value, hasValue)) {
            if (!hasValue && anyCommandTakesValue(name))
                ++i;
            continue;
        }
        commandIndex = i;
        break;
    }
    if (commandIndex < 0) {
        error = QStringLiteral("no command given");
        return false;
    }
    inv.command = args[commandIndex];
    const Command* cmd = Registry::find(inv.command);
    if (!cmd) {
        error = QStringLiteral("unknown command: ") + inv.command;
        return false;
    }
    bool onlyWords = false;
    for (int i = 0; i < args.size(); ++i) {
        if (i == commandIndex)
            continue;
        const QString& a = args[i];
        if (!onlyWords && a == QLatin1String("--")) {
            onlyWords = true;
            continue;
        }
        QString name, value;
        bool hasValue = false;
        if (onlyWords || !splitOption(a, name, value, hasValue)) {
            inv.positional << a;
            continue;
        }
        const OptionSpec* spec = findSpec(globalOptions(), name);
        const bool global = spec != nullptr;
        if (!spec)
            spec = findSpec(cmd->options, name);
        if (!spec) {
            error = QStringLiteral("unknown option for %1: %2").arg(inv.command, a);
            return false;
        }
        if (spec->takesValue && !hasValue) {
            if (i + 1 >= args.size() || (i + 1 == commandIndex)) {
                error = QStringLiteral("option %1 needs a value").arg(a);
                return false;
            }
            value = args[++i];
        } else if (!spec->takesValue && hasValue) {
            error = QStringLiteral("option %1 takes no value").arg(a);
            return false;
        }
        if (global) {
            if (name == QLatin1String("settings"))
                inv.settingsFile = value;
            else if (name == QLatin1String("r"))
                inv.recurse = true;
            else if (name == QLatin1String("v1"))
                inv.tagVersion = 1;
            else if (name == QLatin1String("v2"))
                inv.tagVersion = 2;
            else if (name == QLatin1String("id3v2-version")) {
                const QStringList accepted = { QStringLiteral("keep"), QStringLiteral("3"), QStringLiteral("4") };
                if (!accepted.contains(value)) {
                    error = QStringLiteral("option --id3v2-version takes keep, 3 or 4, not \"%1\"").arg(value);
                    return false;
                }
                inv.id3v2Version = value == QLatin1String("keep") ? 0 : value.toInt();
            }
        } else {
            inv.options.insert(name, value);
        }
    }
    return true;
}

QString helpText()
{
    QString text = QStringLiteral(
        "Orvane ZurErudiz " ZR_VERSION " - edits the ID3 tags of many MP3 files at once.\n\n"
        "Usage: zurerudiz-cli [--settings FILE] [-r] [--v1|--v2] COMMAND [OPTIONS] ARGS...\n"
        "Options may stand before or after the command name, in any order.\n\n"
        "Global options:\n");
    for (const OptionSpec& s : globalOptions()) {
        const QString flag = (s.name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + s.name
            + (s.takesValue ? QLatin1Char(' ') + s.valueName : QString());
        text += QStringLiteral("  %1%2\n").arg(flag.leftJustified(24), s.help);
    }
    text += QStringLiteral("  --version               print the version\n  --help                  print this help\n\nCommands:\n");
    for (const Command* c : Registry::all()) {
        text += QStringLiteral("  %1 %2\n      %3\n").arg(c->name, c->usage, c->summary);
        for (const OptionSpec& s : c->options) {
            const QString flag = QStringLiteral("--") + s.name + (s.takesValue ? QLatin1Char(' ') + s.valueName : QString());
            text += QStringLiteral("      %1%2\n").arg(flag.leftJustified(22), s.help);
        }
    }
    text += QStringLiteral("\nExit status: 0 when every file is OK, 1 when any failed, 2 for bad usage.\n");
    return text;
}

Console::Console()
    : m_progressToTerminal(::isatty(2) == 1)
{
    m_buffer.reserve(1 << 16);
}

Console::~Console()
{
    flush();
}

void Console::out(const QString& text)
{
    m_buffer += text.toUtf8();
    if (m_buffer.size() >= (1 << 16))
        flush();
}

void Console::flush()
{
    if (!m_buffer.isEmpty()) {
        std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), stdout);
        m_buffer.clear();
    }
    std::fflush(stdout);
}

void Console::err(const QString& text)
{
    flush();
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void Console::setStatusLine(const QString& text)
{
    m_status = text;
    if (m_progressToTerminal) {
        const QByteArray bytes = ("\r\x1b[K" + text).toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    }
}

void Console::setProgress(int, int) { }

void Console::setPercentLabel(const QString&) { }

void Console::showMessage(const QString& text, MessageIcon)
{
    if (m_progressToTerminal)
        std::fputs("\r\x1b[K", stderr);
    QString t = text;
    while (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    err(t);
}

bool Console::prompt(const QString& text, PromptButtons buttons)
{
    if (assumeYes)
        return true;
    const char* choice = buttons == PromptButtons::YesNo ? " [y/N] " : " [ok/Cancel] ";
    const QByteArray bytes = (text + QLatin1String(choice)).toUtf8();
    flush();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer))
        return false;
    const QString a = QString::fromStdString(answer).trimmed().toLower();
    return a == QLatin1String("y") || a == QLatin1String("yes") || a == QLatin1String("ok");
}

bool Console::pumpAndCheckCancel()
{
    return false;
}

} // namespace zr::cli
