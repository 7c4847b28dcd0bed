/*
 * Parses the command line, keeps the table of commands, and writes help, messages and progress.
 * parseArguments looks the command up in that table and fills an Invocation; readFilesFrom then
 * adds more names to it, so it has to come second. The help texts are built from the same option
 * tables the parser reads. Console gathers standard output in a buffer and empties it before a
 * message or question goes to standard error, so that the two keep their order.
 */
#include "Cli.h"

#include "platform/File.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>

namespace zr::cli {

namespace {

// Built on first use, so commands can be added while static objects are still being set up.
std::map<QString, Command>& registry()
{
    static std::map<QString, Command> commands;
    return commands;
}

const OptionInfo* findOption(const QList<OptionInfo>& specs, const QString& name)
{
    for (const OptionInfo& s : specs)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Splits "--name=value" / "--name" / "-r" into the name and an inline value.
bool splitOption(const QString& arg, QString& name, QString& value, bool& hasValue)
{
    // A bare "--" is no option here; the parser handles it as the end of the options.
    if (arg.startsWith(QLatin1String("--")) && arg.size() > 2) {
        // Splits at the first equals sign, so "--files-from=a=b" gives the value "a=b".
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        hasValue = eq > 0;
        name = hasValue ? arg.mid(2, eq - 2) : arg.mid(2);
        value = hasValue ? arg.mid(eq + 1) : QString();
        return true;
    }
    // All that follows a single dash is one name: "-rv" is the option "rv", not two options. A
    // lone "-" is an ordinary word.
    if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1 && arg != QLatin1String("-")) {
        name = arg.mid(1);
        hasValue = false;
        return true;
    }
    return false;
}

// Used while the command is still unknown, so the options of all commands are tried. If one
// command takes a value for a name and another does not, the name counts as taking one; such a
// clash would make the parser skip a word. Global options are decided first.
bool anyCommandTakesValue(const QString& name)
{
    if (const OptionInfo* g = findOption(globalOptions(), name))
        return g->takesValue;
    for (const auto& [key, cmd] : registry())
        if (const OptionInfo* s = findOption(cmd.options, name); s && s->takesValue)
            return true;
    return false;
}

} // namespace

const QList<OptionInfo>& globalOptions()
{
    static const QList<OptionInfo> specs = {
        { QStringLiteral("settings"), true, QStringLiteral("FILE"), QStringLiteral("use this settings file"), true },
        { QStringLiteral("r"), false, {}, QStringLiteral("load folders with all their subfolders") },
        { QStringLiteral("v1"), false, {}, QStringLiteral("work on the ID3v1.1 list") },
        { QStringLiteral("v2"), false, {}, QStringLiteral("work on the ID3v2.x list") },
        { QStringLiteral("id3v2-version"), true, QStringLiteral("keep|3|4"),
            QStringLiteral("ID3v2 version of written tags: keep the file's (new tags 2.3), or 2.3, or 2.4"), false,
            { QStringLiteral("keep"), QStringLiteral("3"), QStringLiteral("4") } },
        { QStringLiteral("json"), false, {},
            QStringLiteral("print one JSON object per file (JSON Lines) on standard output; read, list and the "
                           "commands that change files") },
        { QStringLiteral("files-from"), true, QStringLiteral("FILE"),
            QStringLiteral("take more PATHs from FILE, one per line (- reads standard input)"), true },
        { QStringLiteral("0"), false, {},
            QStringLiteral("with --files-from: the names end in NUL bytes (find -print0)") },
        { QStringLiteral("quiet"), false, {}, QStringLiteral("no progress line on standard error") },
        { QStringLiteral("version"), false, {}, QStringLiteral("print the version") },
        { QStringLiteral("help"), false, {}, QStringLiteral("print this help (after a command: the command's help)") },
        { QStringLiteral("h"), false, {}, QStringLiteral("the same as --help") },
    };
    return specs;
}

void Registry::add(Command command)
{
    // A second command with the same name replaces the first. The move happens only in the
    // assignment, after the name has served as the key.
    registry()[command.name] = std::move(command);
}

// The pointer stays valid while more commands are added, as map nodes do not move.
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
    // The map delivers the commands by name, and the stable sort keeps that sequence among those
    // of equal order.
    std::stable_sort(list.begin(), list.end(), [](const Command* a, const Command* b) { return a->order < b->order; });
    return list;
}

// Goes over the arguments twice, because options may stand before the command that defines them.
// For "--settings a.ini read x" the first pass skips a.ini as a value and finds read at index 2;
// the second stores the setting and leaves x as a positional. On failure inv is already partly
// filled.
bool parseArguments(const QStringList& args, Invocation& inv, QString& error)
{
    // First find the command: the first word that is neither an option nor
    // the value of one.
    int commandIndex = -1;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--")) {
            // The word after "--" is the command even if it starts with a dash.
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
    const Command* cmd = nullptr;
    if (commandIndex >= 0) {
        inv.command = args[commandIndex];
        cmd = Registry::find(inv.command);
    }
    bool onlyWords = false;
    // Errors are kept until the end, so that a later --help still works, and only the first is
    // reported.
    QString firstError;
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
        // Global options win, so a command cannot give one of their names its own meaning.
        const OptionInfo* spec = findOption(globalOptions(), name);
        const bool global = spec != nullptr;
        if (!spec && cmd)
            spec = findOption(cmd->options, name);
        if (!spec) {
            if (firstError.isEmpty())
                firstError = cmd ? QStringLiteral("unknown option for %1: %2").arg(inv.command, a)
                                 : QStringLiteral("unknown option: %1").arg(a);
            // The likely value is skipped as well, as in the first pass; otherwise it would end up
            // among the paths.
            if (!hasValue && anyCommandTakesValue(name))
                ++i;
            continue;
        }
        if (spec->takesValue && !hasValue) {
            // The next argument is the value, whatever it looks like.
            if (i + 1 >= args.size() || i + 1 == commandIndex) {
                if (firstError.isEmpty())
                    firstError = QStringLiteral("option %1 needs a value").arg(a);
                continue;
            }
            value = args[++i];
        } else if (!spec->takesValue && hasValue) {
            if (firstError.isEmpty())
                firstError = QStringLiteral("option --%1 takes no value").arg(name);
            continue;
        }
        // Only a file's name keeps bytes that are not UTF-8.
        if (spec->takesValue && !spec->path)
            value = displayPath(value);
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
                if (!spec->choices.contains(value)) {
                    if (firstError.isEmpty())
                        firstError = QStringLiteral("option --id3v2-version takes keep, 3 or 4, not \"%1\"").arg(value);
                    continue;
                }
                // 0 stands for keep. The choices were checked above, so toInt sees only 3 or 4.
                inv.id3v2Version = value == QLatin1String("keep") ? 0 : value.toInt();
            } else if (name == QLatin1String("json"))
                inv.json = true;
            else if (name == QLatin1String("quiet"))
                inv.quiet = true;
            else if (name == QLatin1String("files-from"))
                inv.filesFrom = value;
            else if (name == QLatin1String("0"))
                inv.nulSeparated = true;
            else if (name == QLatin1String("help") || name == QLatin1String("h"))
                inv.help = true;
            else if (name == QLatin1String("version"))
                inv.version = true;
        } else {
            // An option without a value is stored with an empty one; being in the map is what
            // counts.
            inv.options.insert(name, value);
        }
    }
    // --help and --version need nothing else to be right.
    if (inv.help || inv.version)
        return true;
    if (!firstError.isEmpty()) {
        error = firstError;
        return false;
    }
    // From here on a command is needed. These checks wait for the whole line, as --json or -0 may
    // stand before the command or before --files-from.
    if (commandIndex < 0) {
        error = QStringLiteral("no command given");
        return false;
    }
    if (!cmd) {
        error = QStringLiteral("unknown command: ") + inv.command;
        return false;
    }
    if (inv.json && !cmd->json) {
        error = QStringLiteral("option --json is not available for %1").arg(inv.command);
        return false;
    }
    if (inv.nulSeparated && inv.filesFrom.isEmpty()) {
        error = QStringLiteral("option -0 needs --files-from");
        return false;
    }
    return true;
}

// Appends the names after those of the command line. Without --files-from it does nothing and
// succeeds.
bool readFilesFrom(Invocation& inv, QString& error)
{
    if (inv.filesFrom.isEmpty())
        return true;
    QFile file;
    bool opened = false;
    // Reads standard input to its end. With piped input prompt() then finds no answer there and
    // takes that as a no, unless assumeYes is set.
    if (inv.filesFrom == QLatin1String("-"))
        opened = file.open(stdin, QIODevice::ReadOnly);
    else {
        file.setFileName(QFile::decodeName(nativePath(inv.filesFrom)));
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        error = QStringLiteral("%1: %2").arg(shownPath(inv.filesFrom), file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll cannot signal a failure itself; it just returns what it got, so an incomplete list
    // shows only here.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("%1: %2").arg(inv.filesFrom, file.errorString());
        return false;
    }
    // Names are the file system's bytes: with -0 anything but NUL may stand
    // in them, newlines included; otherwise one name per line. Empty names
    // are skipped.
    const char separator = inv.nulSeparated ? '\0' : '\n';
    // The separator after the last name yields an empty piece: "a\nb\n" splits into "a", "b" and
    // "".
    for (const QByteArray& name : bytes.split(separator))
        if (!name.isEmpty())
            inv.positional << fromNativePath(name);
    return true;
}

QString optionFlag(const OptionInfo& s)
{
    // One-letter names get a single dash: "-r", but "--settings FILE".
    return (s.name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + s.name
        + (s.takesValue ? QLatin1Char(' ') + s.valueName : QString());
}

namespace {

// The option's flag padded to `width`; a longer flag gets a line of its own
// and the text starts on the next one, at the column (`indent` is where the
// flag starts), so that the flag never runs into its text.
QString optionColumn(const QString& flag, int width, int indent)
{
    // Leaves at least two spaces after the flag. With a width of 24, "--id3v2-version keep|3|4" is
    // 24 characters long and gets its own line.
    if (flag.size() < width - 1)
        return flag.leftJustified(width);
    return flag + QLatin1Char('\n') + QString(indent + width, QLatin1Char(' '));
}

QString commandEntry(const Command& c)
{
    // One call fills all three places at once, so a percent sign in a usage text is not taken for
    // a place marker.
    QString text = QStringLiteral("  %1 %2\n      %3\n").arg(c.name, c.usage, c.summary);
    // The indent of 6 has to match the six spaces of the format, or the text of long flags lands
    // in another column.
    for (const OptionInfo& s : c.options)
        text += QStringLiteral("      %1\n").arg(optionColumn(optionFlag(s), 22, 6) + s.help);
    return text;
}

} // namespace

QString helpText()
{
    QString text = QStringLiteral("Orvane ZurErudiz " ZR_VERSION " - edits the ID3 tags of many MP3 files at once.\n\n"
                                  "Usage: zurerudiz-cli [GLOBAL OPTIONS] COMMAND [OPTIONS] ARGS...\n"
                                  "Options may stand before or after the command name, in any order; -- ends them.\n"
                                  "COMMAND --help shows the help of one command.\n\n"
                                  "Global options:\n");
    // As in commandEntry, the indent of 2 matches the spaces of the format.
    for (const OptionInfo& s : globalOptions())
        text += QStringLiteral("  %1\n").arg(optionColumn(optionFlag(s), 24, 2) + s.help);
    text += QStringLiteral("\nCommands:\n");
    for (const Command* c : Registry::all())
        text += commandEntry(*c);
    text += QStringLiteral("\nExit status: 0 when every file is OK, 1 when any failed, 2 for bad usage.\n");
    return text;
}

// Names only the commands, for when the full help would be too long.
QString shortUsage()
{
    QStringList names;
    for (const Command* c : Registry::all())
        names << c->name;
    return QStringLiteral("Usage: zurerudiz-cli [GLOBAL OPTIONS] COMMAND [OPTIONS] ARGS...\n"
                          "Commands: %1\n"
                          "Try 'zurerudiz-cli --help' for more, 'zurerudiz-cli COMMAND --help' for one command.")
        .arg(names.join(QStringLiteral(", ")));
}

// Makes a path fit on one line of a message and keeps ASCII control characters from reaching the
// terminal. An escape character becomes \x1b. The backslash is doubled so that a real newline (\n)
// and a backslash followed by n (\\n) look different.
QString shownPath(const QString& path)
{
    const QString shown = displayPath(path);
    QString out;
    out.reserve(shown.size());
    for (QChar c : shown) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QLatin1String("\\\\");
        else if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u < 0x20 || u == 0x7f)
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString commandHelpText(const Command& command)
{
    // The last arg call binds to the final literal only, so nothing in the command's own texts is
    // replaced.
    return QStringLiteral("Usage: zurerudiz-cli [GLOBAL OPTIONS] %1 %2\n\n").arg(command.name, command.usage)
        + commandEntry(command)
        + QStringLiteral("\nGlobal options: see zurerudiz-cli --help.%1\n")
              .arg(command.json ? QStringLiteral(" --json prints one JSON object per file.") : QString());
}

// Progress is drawn with escape sequences, so it needs a terminal on standard error (descriptor 2)
// that is not a dumb one.
Console::Console()
    : m_progressToTerminal(::isatty(2) == 1 && qEnvironmentVariable("TERM") != QLatin1String("dumb"))
{
    m_buffer.reserve(1 << 16);
}

// A write error that first appears here can no longer be asked for; whoever wants to report it has
// to flush before.
Console::~Console()
{
    flush();
}

// Text is held back until 64 KiB have gathered or something calls flush.
void Console::out(const QString& text)
{
    m_buffer += text.toUtf8();
    if (m_buffer.size() >= (1 << 16))
        flush();
}

void Console::flush()
{
    bool written = true;
    if (!m_buffer.isEmpty()) {
        written = std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), stdout) == size_t(m_buffer.size());
        // Cleared even after a failed write, so the same bytes are not sent twice.
        m_buffer.clear();
    }
    // fflush stands first so that it runs even after a failed fwrite. A full disk may show only
    // here, because fwrite can succeed by filling the stream's own buffer.
    written = std::fflush(stdout) == 0 && written;
    // Keeps the first error, with EIO as the reason if errno is not set.
    if (!written && m_outError.isEmpty())
        m_outError = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
}

// With --json a program reading the output gets each record at once; plain text stays buffered for
// speed.
void Console::endRecord()
{
    if (json)
        flush();
}

void Console::err(const QString& text)
{
    flush();
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Works in one direction: false does not bring the progress line back.
void Console::setQuiet(bool quiet)
{
    if (quiet)
        m_progressToTerminal = false;
}

void Console::setStatusLine(const QString& text)
{
    // Stored even when nothing is drawn, since the batch run prints the last status line on
    // standard output afterwards.
    m_status = text;
    if (!m_progressToTerminal)
        return;
    // At most ten redraws a second; an empty line (the end) always.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A text that comes too early is not drawn later; the next one simply takes its place.
    if (!text.isEmpty() && m_lastDraw != 0 && now - m_lastDraw < 100)
        return;
    // An empty text resets the clock, so the first line of the next run appears without delay.
    m_lastDraw = text.isEmpty() ? 0 : now;
    // Goes back to the start of the line and erases it, so a shorter text leaves no remains of a
    // longer one.
    const QByteArray bytes = ("\r\x1b[K" + text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// Does nothing: on the console, progress is shown by the status line alone.
void Console::setProgress(int, int)
{
}

void Console::setPercentLabel(const QString&)
{
}

void Console::showMessage(const QString& text, MessageIcon)
{
    // Removes the progress line first, or the message would be written onto its end.
    if (m_progressToTerminal)
        std::fputs("\r\x1b[K", stderr);
    QString t = text;
    // err adds the newline itself.
    while (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    err(t);
}

// The question goes to standard error, so standard output carries only results. End of input and
// every answer but y, yes and ok, in any case, count as no, whichever buttons are asked for.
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

// Commands that ask here are never cancelled by the console.
bool Console::pumpAndCheckCancel()
{
    return false;
}

} // namespace zr::cli
