// Writes the manual page zurerudiz-cli(1) and the bash and zsh completions
// from the program's own command table, so that every command and option
// the program knows is documented and completed, and nothing else.
//
//   zurerudiz-cli-docs man|bash|zsh OUTPUT-FILE
#include "Cli.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>

using namespace zr::cli;

namespace {

// Text for troff: backslashes doubled, hyphens as minus signs, a leading
// dot or quote protected.
QString roff(QString text)
{
    // Backslashes have to go first, because the next step adds some of its own: "a-b" becomes
    // "a\-b", while in the other order it would end as "a\e-b".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    // troff takes a line that starts with a dot or an apostrophe as a request. The zero-width \&
    // in front prevents that, and it is added last so that its backslash is not escaped. Only the
    // start of the text is guarded, not lines further down in it.
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

QString flagOf(const OptionInfo& o)
{
    // One letter gets one hyphen, a longer name two: "r" gives "-r" and "json" gives "--json". The
    // man page and both completions take their flags from here, so they agree.
    return (o.name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + o.name;
}

QString optionItem(const OptionInfo& o)
{
    // .TP makes the next line the tag and the text after it the indented body. With a value, .BI
    // sets the flag bold and the value name italic; the blank inside the first quotes keeps the
    // two apart.
    QString head = QStringLiteral(".TP\n.B ") + roff(flagOf(o));
    if (o.takesValue)
        head = QStringLiteral(".TP\n.BI \"") + roff(flagOf(o)) + QStringLiteral(" \" \"") + roff(o.valueName)
            + QLatin1Char('"');
    return head + QLatin1Char('\n') + roff(o.help) + QLatin1Char('\n');
}

// The synopsis, the options and the command sections come from the command table and follow it by
// themselves. The other sections are fixed text that has to be changed by hand along with the
// behaviour they describe. That text does not pass through roff(), so its hyphens and backslashes
// are escaped in the literals.
QString manPage()
{
    QString t;
    // ZR_VERSION has to be a macro for a string literal: it is joined with its neighbours when the
    // program is compiled.
    t += QStringLiteral(".TH ZURERUDIZ\\-CLI 1 2026\\-12\\-15 \"zurerudiz\\-cli " ZR_VERSION "\" \"User Commands\"\n");
    t += QStringLiteral(".SH NAME\nzurerudiz\\-cli \\- edit the ID3 tags of many MP3 files at once\n");
    t += QStringLiteral(".SH SYNOPSIS\n");
    // Both values go into one arg() call, so a percent sign with a digit in a usage text is not
    // taken for a place to fill.
    for (const Command* c : Registry::all()) {
        t += QStringLiteral(".B zurerudiz\\-cli\n.RI [ \"global options\" ]\n.B %1\n%2\n.br\n")
                 .arg(roff(c->name), roff(c->usage));
    }
    t += QStringLiteral(".B zurerudiz\\-cli\n.BR \\-\\-help \" | \" \\-\\-version\n");
    t += QStringLiteral(
        ".SH DESCRIPTION\n"
        ".B zurerudiz\\-cli\n"
        "is the command\\-line twin of\n.BR zurerudiz (1).\n"
        "Each command loads the files it is given the way the window loads them and runs the same operation:\n"
        "folders are loaded one by one (with\n.B \\-r\n"
        "with all their subfolders), MP3 files named directly form one list.\n"
        "A PATH is a folder or a file whose name ends in .mp3 in any letter case.\n"
        "Options may stand before or after the command name, in any order;\n.B \\-\\-\nends the options.\n"
        "While the files are read and changed, a progress line is shown on standard error when it is a terminal.\n");
    t += QStringLiteral(".SH GLOBAL OPTIONS\n");
    for (const OptionInfo& o : globalOptions())
        t += optionItem(o);
    t += QStringLiteral(".SH COMMANDS\n");
    for (const Command* c : Registry::all()) {
        // The heading is one quoted argument, and roff() leaves double quotes as they are, so a
        // usage text must not hold one.
        t += QStringLiteral(".SS \"%1 %2\"\n%3\n").arg(roff(c->name), roff(c->usage), roff(c->summary));
        if (c->json)
            t += QStringLiteral(".PP\nWith \\-\\-json: one JSON object per file.\n");
        for (const OptionInfo& o : c->options)
            t += optionItem(o);
    }
    // The key names are written out here and have to match what the commands emit. For read these
    // are the keys set in readReport, facts, framesJson and kMpegKeys; a key added there needs a
    // word here as well.
    t += QStringLiteral(
        ".SH JSON OUTPUT\n"
        "With\n.BR \\-\\-json ,\n"
        "standard output holds one compact JSON object per line (JSON Lines, UTF\\-8) and nothing else;\n"
        "messages and failures still go to standard error.\n"
        "Each object is written as soon as its file is done, so an interrupted run leaves the lines of the files "
        "done so far.\n"
        "Every object that reports on a file has the keys\n"
        ".B path\n(the file's path after the command; bytes of the name that are not UTF\\-8 show as U+FFFD),\n"
        ".B path_raw\n(only for such a name: its bytes in base64, to reach the file),\n"
        ".B ok\n(true when its status is OK) and\n"
        ".B status\n(the status text, \"OK\" or \"ERROR: \" and the reason).\n"
        ".TP\n.B read\n"
        "adds\n.B v1\n(an object with tag, title, artist, album, year, comment, track, genre),\n"
        ".B v2\n(the same keys and lyrics, picture) and\n"
        ".B mpeg\n(file_size, header_position, length, version_layer, bitrate, frames, sample_rate, mode, crc, "
        "copyright, original, emphasis, no_audio: the texts the lists show).\n"
        "tag, lyrics and picture are true or false.\n"
        ".B facts\nholds the same as numbers: size_bytes, header_position, length_seconds, bitrate_kbps, "
        "sample_rate_hz, frames, vbr (true or false), version (1, 2 or 2.5), layer (1 to 3), mode (0 stereo, "
        "1 joint stereo, 2 dual channel, 3 mono); all but size_bytes are null for a file without audio.\n"
        "With\n.BR \\-\\-frames ,\n.B frames\nlists every ID3v2 frame as an object with id, name, description, "
        "language and text (for binary data a short summary).\n"
        ".TP\n.B list\n"
        "adds one key per printed column, named by the column's heading (\"File Name\", \"Title\", ...).\n"
        ".TP\nthe commands that change files\n"
        "print one object per file after the command ran on it; with\n.B \\-\\-dry\\-run\n"
        "the object of a file that would move has\n.B new_path\ntoo.\n"
        ".PP\nNew keys may be added; the keys named here keep their names and meaning.\n");
    // The numbers are written out and not taken from the exit constants, so a change to those has
    // to be repeated here.
    t += QStringLiteral(
        ".SH EXIT STATUS\n"
        ".TP\n.B 0\nEvery file is OK.\n"
        ".TP\n.B 1\nSome file failed (its status is not OK), or a PATH could not be read.\n"
        ".TP\n.B 2\nUsage error: an unknown command or option, a missing value, a bad format, no PATH.\n");
    t += QStringLiteral(
        ".SH ENVIRONMENT\n"
        ".TP\n.B ZURERUDIZ_SETTINGS\nThe settings file to use, unless \\-\\-settings is given.\n"
        ".SH FILES\n"
        ".TP\n.I ~/.config/orvane\\-zurerudiz/qdl.ini\n"
        "The settings shared with the window ($XDG_CONFIG_HOME/orvane\\-zurerudiz/qdl.ini when that variable is "
        "set). A qdl.ini that already lies beside the program is used instead (a portable copy); the program never "
        "creates one there.\n"
        ".TP\n.I ~/.local/state/orvane\\-zurerudiz/undo/\n"
        "The undo journal of the last batches ($XDG_STATE_HOME when set), shared with the window; its size is "
        "limited by the setting Preferences/UndoLimitMB.\n"
        ".SH NOTES\n"
        "A file that is read\\-only is made writable for its owner before its tag is written, as the window does.\n"
        "Output that cannot be written (a full disk, a closed pipe) is an error: the command says so on standard "
        "error and exits with status 1.\n"
        ".SH EXAMPLES\n"
        "Write the artist into the ID3v2.x tag of every MP3 file below a folder:\n"
        ".PP\n.EX\nzurerudiz\\-cli \\-r \\-\\-v2 write \\-\\-artist \"Nina Simone\" ~/Music/Nina\n.EE\n"
        ".PP\nRead the tags of the files that find lists, names with newlines included:\n"
        ".PP\n.EX\nfind . \\-name '*.mp3' \\-print0 | zurerudiz\\-cli \\-\\-json read \\-\\-files\\-from \\- "
        "\\-0\n.EE\n"
        ".SH SEE ALSO\n.BR zurerudiz (1)\n");
    return t;
}

// A word list for a shell: the flags of `options`.
QString flags(const QList<OptionInfo>& options)
{
    // The words are joined without quoting, which works as long as option names hold no blanks or
    // shell characters.
    QStringList words;
    for (const OptionInfo& o : options)
        words << flagOf(o);
    return words.join(QLatin1Char(' '));
}

// A word for a bash script: inside single quotes.
QString bashQuoted(const QString& word)
{
    // Inside single quotes the shell has no escape, so a quote in the word closes the string, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'.
    QString w = word;
    w.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + w + QLatin1Char('\'');
}

// Works in two steps. First it walks the global options and those of each command and sorts the
// flags into lists: which take a value, which of those want a file, and which have fixed choices.
// Then it puts these lists as words and case patterns into one script template.
QString bashCompletion()
{
    QStringList commands;
    QStringList valueOptions;
    QStringList fileOptions;
    // "FLAG) words" for each option with a fixed set of values.
    QString choiceCases;
    QStringList withChoices;
    // Records an option that takes a value; flags without one need no entry, because the word
    // after them is completed as usual.
    auto note = [&](const OptionInfo& o) {
        // Flags are told apart by name alone. When several commands share one, the first seen
        // decides whether it wants a file or has choices, and the global options are seen first.
        if (!o.takesValue || valueOptions.contains(flagOf(o)))
            return;
        valueOptions << flagOf(o);
        if (o.path)
            fileOptions << flagOf(o);
        if (!o.choices.isEmpty() && !withChoices.contains(flagOf(o))) {
            withChoices << flagOf(o);
            QStringList words;
            for (const QString& c : o.choices)
                words << bashQuoted(c);
            // A comma list ("NAME,...") completes its last element.
            const bool list = o.valueName.endsWith(QLatin1String(",..."));
            // An option --x with the choices a and b gives the line "--x) _zurerudiz_cli_words 0
            // 'a' 'b'; return ;;". The number is 1 for a comma list and tells the shell function
            // to complete the last element only.
            choiceCases
                += QStringLiteral("        %1) _zurerudiz_cli_words %2 %3; return ;;\n")
                       .arg(flagOf(o), list ? QStringLiteral("1") : QStringLiteral("0"), words.join(QLatin1Char(' ')));
        }
    };
    for (const OptionInfo& o : globalOptions())
        note(o);
    QString perCommand;
    for (const Command* c : Registry::all()) {
        commands << c->name;
        for (const OptionInfo& o : c->options)
            note(o);
        // Appends to $opts, which already holds the global flags, so after a command name both
        // kinds are offered.
        perCommand += QStringLiteral("        %1) opts=\"$opts %2\" ;;\n").arg(c->name, flags(c->options));
    }
    // The script is a template for arg(), so a percent sign directly before a digit is a place to
    // fill. The shell's own percent signs, as in "${cur%,*}" and '%q', are followed by other
    // characters and stay; new shell code has to keep to that. %6 stands first in the case on
    // $prev, because a flag with choices also matches the value pattern %4 and the shell takes the
    // first match. %4 is used again in the loop, to step over a value while looking for the
    // command name.
    QString t = QStringLiteral("# bash completion for zurerudiz-cli, written from its command table.\n"
                               "\n"
                               "# File names, one per line (a name with blanks stays one word; bash\n"
                               "# quotes it).\n"
                               "_zurerudiz_cli_files()\n"
                               "{\n"
                               "    local IFS=$'\\n'\n"
                               "    compopt -o filenames 2>/dev/null\n"
                               "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                               "}\n"
                               "\n"
                               "# The words that start with what is typed, quoted for the shell; with 1\n"
                               "# first, the last element of a comma list.\n"
                               "_zurerudiz_cli_words()\n"
                               "{\n"
                               "    local list=\"$1\" head=\"\" part=\"$cur\" w\n"
                               "    shift\n"
                               "    if [ \"$list\" = 1 ] && [[ \"$cur\" == *,* ]]; then\n"
                               "        head=\"${cur%,*},\"\n"
                               "        part=\"${cur##*,}\"\n"
                               "    fi\n"
                               "    COMPREPLY=()\n"
                               "    for w in \"$@\"; do\n"
                               "        if [[ \"${w,,}\" == \"${part,,}\"* ]]; then\n"
                               "            COMPREPLY+=(\"$head$(printf '%q' \"$w\")\")\n"
                               "        fi\n"
                               "    done\n"
                               "    [ \"$list\" = 1 ] && compopt -o nospace 2>/dev/null\n"
                               "    return 0\n"
                               "}\n"
                               "\n"
                               "_zurerudiz_cli()\n"
                               "{\n"
                               "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"\" cmd=\"\" i\n"
                               "    [ \"$COMP_CWORD\" -gt 0 ] && prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                               "    local commands=\"%1\"\n"
                               "    local opts=\"%2\"\n"
                               "    case \"$prev\" in\n"
                               "%6"
                               "        %3)\n"
                               "            _zurerudiz_cli_files\n"
                               "            return ;;\n"
                               "        %4)\n"
                               "            COMPREPLY=()\n"
                               "            return ;;\n"
                               "    esac\n"
                               "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                               "        case \"${COMP_WORDS[i]}\" in\n"
                               "            --) break ;;\n"
                               "            %4) ((i++)) ;;\n"
                               "            -*) ;;\n"
                               "            *) cmd=\"${COMP_WORDS[i]}\"; break ;;\n"
                               "        esac\n"
                               "    done\n"
                               "    if [ -z \"$cmd\" ]; then\n"
                               "        COMPREPLY=($(compgen -W \"$commands $opts\" -- \"$cur\"))\n"
                               "        return\n"
                               "    fi\n"
                               "    case \"$cmd\" in\n"
                               "%5"
                               "    esac\n"
                               "    if [[ \"$cur\" == -* ]]; then\n"
                               "        COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n"
                               "    else\n"
                               "        _zurerudiz_cli_files\n"
                               "    fi\n"
                               "}\n"
                               "complete -F _zurerudiz_cli zurerudiz-cli\n");
    // The six texts go in through one call, so what is inserted is not searched for further places
    // to fill. Their order follows the numbers %1 to %6, not the order in the script. The texts
    // for %3 and %4 become case patterns, so neither list may be empty, or bash would reject the
    // script.
    return t.arg(commands.join(QLatin1Char(' ')), flags(globalOptions()), fileOptions.join(QLatin1Char('|')),
        valueOptions.join(QLatin1Char('|')), perCommand, choiceCases);
}

// A text for a zsh description: no colons, brackets or single quotes.
QString zshText(QString text)
{
    // Keeps the first clause only: "print what would be restored; change nothing" becomes "print
    // what would be restored". The test is for more than 0, so a text without "; " (-1) stays
    // whole and one that starts with it is not cut to nothing.
    const qsizetype stop = text.indexOf(QStringLiteral("; "));
    if (stop > 0)
        text.truncate(stop);
    // A colon divides the parts of a zsh specification, brackets enclose its description, and a
    // single quote would end the quoted string in the script. So "track: any text" becomes "track
    // - any text", and "[x]" becomes "(x)".
    text.replace(QLatin1Char(':'), QStringLiteral(" -"));
    text.replace(QLatin1Char('['), QLatin1Char('('));
    text.replace(QLatin1Char(']'), QLatin1Char(')'));
    text.replace(QLatin1Char('\''), QString());
    text.replace(QLatin1Char('\\'), QString());
    return text;
}

// Builds one quoted _arguments specification per option, each on a line that ends in a backslash.
// For --dirformat the result is '--dirformat[move into the folders of this directory format]:d:'
// with an empty action. Both callers adapt the lines by text replacement, so the indent of eight
// blanks and the line ending must stay as they expect.
QString zshSpecs(const QList<OptionInfo>& options)
{
    QString t;
    for (const OptionInfo& o : options) {
        // Opens a single quote that is closed where the line is appended at the end of the loop,
        // after the value part.
        QString spec = QStringLiteral("'%1[%2]").arg(flagOf(o), zshText(o.help));
        if (o.takesValue) {
            QString action;
            // A path completes file names, fixed choices complete themselves, and for anything
            // else the action stays empty, so zsh can only show the name of the value.
            if (o.path) {
                action = QStringLiteral("_files");
            } else if (!o.choices.isEmpty()) {
                // (( )) does not quote; a list of words in parentheses does.
                QStringList words;
                // A blank would split a choice into two words and a colon would end the part of
                // the specification, so both get a backslash.
                for (const QString& c : o.choices) {
                    QString w = c;
                    w.replace(QLatin1Char(' '), QStringLiteral("\\ "));
                    w.replace(QLatin1Char(':'), QStringLiteral("\\:"));
                    words << w;
                }
                // A value name ending in ",..." stands for a comma list, so _sequence completes
                // one element after another; otherwise the list in parentheses offers a single
                // word.
                action = o.valueName.endsWith(QLatin1String(",..."))
                    ? QStringLiteral("_sequence compadd - ") + words.join(QLatin1Char(' '))
                    : QStringLiteral("(") + words.join(QLatin1Char(' ')) + QLatin1Char(')');
            }
            spec += QStringLiteral(":%1:%2").arg(zshText(o.valueName).toLower(), action);
        }
        t += QStringLiteral("        %1' \\\n").arg(spec);
    }
    return t;
}

// Writes the script in three parts: the array of global options, the array of commands, and a case
// with one branch per command. The branches use the first array again, so global options are
// completed after the command name too.
QString zshCompletion()
{
    QString t = QStringLiteral(
        "#compdef zurerudiz-cli\n# zsh completion for zurerudiz-cli, written from its command table.\n\n"
        "local -a global_opts commands\nglobal_opts=(\n");
    // Inside the parentheses of an array, line ends separate the entries, so the backslashes that
    // continue a command line are taken off.
    t += zshSpecs(globalOptions()).replace(QStringLiteral(" \\\n"), QStringLiteral("\n"));
    t += QStringLiteral(")\ncommands=(\n");
    // _describe splits each entry at the colon into name and description; zshText removes further
    // colons from the summary.
    for (const Command* c : Registry::all())
        t += QStringLiteral("    '%1:%2'\n").arg(c->name, zshText(c->summary));
    // The first _arguments call sets $state to tell whether the command name or something after it
    // is being typed. The '*::' form narrows $words to the part from the command on, which is why
    // the case tests $words[1].
    t += QStringLiteral(")\n\n"
                        "local curcontext=\"$curcontext\" state line\n"
                        "_arguments -C $global_opts '1:command:->command' '*::argument:->argument' && return\n"
                        "case $state in\n"
                        "    command)\n"
                        "        _describe -t commands 'zurerudiz-cli command' commands ;;\n"
                        "    argument)\n"
                        "        case $words[1] in\n");
    for (const Command* c : Registry::all()) {
        // Each branch is a single _arguments call spread over several lines, so here the
        // backslashes have to stay.
        t += QStringLiteral("            %1)\n                _arguments $global_opts \\\n").arg(c->name);
        // Deepens the indent from 8 to 20 blanks to suit the nested case; this changes the layout
        // only.
        t += zshSpecs(c->options).replace(QStringLiteral("        '"), QStringLiteral("                    '"));
        // Closes the call and the branch. As this line has no backslash, the call also ends
        // properly for a command without options of its own.
        t += QStringLiteral("                    '*:path:_files' ;;\n");
    }
    t += QStringLiteral("        esac ;;\nesac\n");
    return t;
}

} // namespace

// Returns 2 for a wrong call and 1 when the output cannot be written, so that a build step calling
// it can stop.
int main(int argc, char** argv)
{
    // Has to exist before arguments() is called, which returns an empty list without an
    // application object.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The program name counts too, so three entries are the kind and the output file.
    if (args.size() != 3) {
        std::fputs("usage: zurerudiz-cli-docs man|bash|zsh OUTPUT-FILE\n", stderr);
        return 2;
    }
    // The text is complete before the file is opened, so an unknown kind leaves an existing output
    // file as it was.
    QString text;
    if (args[1] == QLatin1String("man"))
        text = manPage();
    else if (args[1] == QLatin1String("bash"))
        text = bashCompletion();
    else if (args[1] == QLatin1String("zsh"))
        text = zshCompletion();
    else {
        std::fputs("zurerudiz-cli-docs: the kind is man, bash or zsh\n", stderr);
        return 2;
    }
    QFile out(args[2]);
    // The steps run from left to right and stop at the first failure. The flush belongs to the
    // test because QFile buffers: a full disk may show only when the data leaves the buffer, after
    // write() has reported success.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0 || !out.flush()) {
        std::fprintf(stderr, "zurerudiz-cli-docs: %s: %s\n", qPrintable(args[2]), qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
