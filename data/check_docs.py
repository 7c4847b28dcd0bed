#!/usr/bin/env python3
"""Checks the manual pages and the shell completions against the programs'
own --help: every command of the manual's synopsis runs with --help, and
every command and option the programs list is in the manual page and the
completions (nothing more, nothing less for the command line)."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=60, **kw)


def unroff(text):
    return text.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "")


def parse_cli_help(text):
    """The global option flags and {command: [option flags]} of --help."""
    global_flags, commands, current = [], {}, None
    section = None
    for line in text.splitlines():
        if line.startswith("Global options:"):
            section = "global"
            continue
        if line.startswith("Commands:"):
            section = "commands"
            continue
        if not line.strip():
            if section == "commands":
                section = None if current is None else section
            continue
        if section == "global" and line.startswith("  -"):
            global_flags.append(line.split()[0])
        elif section == "commands":
            if re.match(r"^  [a-z]", line):
                current = line.split()[0]
                commands[current] = []
            elif current and line.startswith("      -"):
                commands[current].append(line.split()[0])
    return global_flags, commands


def man_sections(text):
    sections, name = {}, None
    for line in text.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip().strip('"')
            sections[name] = []
        elif name:
            sections[name].append(line)
    return sections


def synopsis_commands(man):
    lines = man_sections(man).get("SYNOPSIS", [])
    out = []
    for i, line in enumerate(lines):
        if line == ".B zurerudiz\\-cli" and i + 2 < len(lines) and lines[i + 2].startswith(".B "):
            out.append(unroff(lines[i + 2][3:]).strip())
    return out


def bash_complete(script, words, cwd=None, lines=False):
    """The completions bash offers for the words typed so far (with
    lines=True: each completion whole, blanks kept)."""
    quoted = " ".join("'%s'" % w for w in words)
    code = (
        "source '%s'\n"
        "COMP_WORDS=(%s)\nCOMP_CWORD=%d\n"
        "_zurerudiz_cli\nprintf '%%s\\n' \"${COMPREPLY[@]}\"\n" % (script, quoted, len(words) - 1)
    )
    r = run(["bash", "-c", code], cwd=cwd)
    if r.returncode != 0:
        fail("bash completion failed for %r: %s" % (words, r.stderr))
    if lines:
        return set(line for line in r.stdout.split("\n") if line)
    return set(r.stdout.split())


def check_cli(a):
    r = run([a.cli, "--help"])
    if r.returncode != 0:
        fail("zurerudiz-cli --help exits with %d" % r.returncode)
    global_flags, commands = parse_cli_help(r.stdout)
    if len(commands) < 5 or "--json" not in global_flags:
        fail("could not read the commands of --help: %r" % list(commands))

    man = open(a.cli_man, encoding="utf-8").read()
    plain = unroff(man)
    synopsis = synopsis_commands(man)
    if sorted(synopsis) != sorted(commands):
        fail("the synopsis lists %s, --help %s" % (sorted(synopsis), sorted(commands)))
    for command in synopsis:
        h = run([a.cli, command, "--help"])
        if h.returncode != 0 or not h.stdout.startswith("Usage: zurerudiz-cli [GLOBAL OPTIONS] %s " % command):
            fail("%s --help: exit %d, %r" % (command, h.returncode, h.stdout[:80]))
        for flag in commands.get(command, []):
            if flag not in h.stdout:
                fail("%s --help does not show %s" % (command, flag))
    for flag in global_flags:
        if not re.search(r"^\.(B|BI) \"?%s\b" % re.escape(flag.replace("-", "\\-")), man, re.M):
            fail("the manual page does not describe the global option %s" % flag)
    for command, flags in commands.items():
        if ".SS \"%s " % command not in plain:
            fail("the manual page has no section for %s" % command)
        for flag in flags:
            if flag not in plain:
                fail("the manual page does not name %s of %s" % (flag, command))
    exit_status = "\n".join(man_sections(man).get("EXIT STATUS", []))
    for code in ("0", "1", "2"):
        if ".B %s\n" % code not in exit_status + "\n":
            fail("the manual page does not document exit status %s" % code)

    # bash: the script parses and completes commands and each command's options.
    if shutil.which("bash"):
        if run(["bash", "-n", a.bash]).returncode != 0:
            fail("the bash completion does not parse")
        offered = bash_complete(a.bash, ["zurerudiz-cli", ""])
        missing = set(commands) - offered
        if missing:
            fail("bash completes no %s" % sorted(missing))
        for command, flags in commands.items():
            offered = bash_complete(a.bash, ["zurerudiz-cli", "--v2", command, "-"])
            missing = (set(flags) | set(global_flags)) - offered
            if missing:
                fail("bash completes no %s after %s" % (sorted(missing), command))
        offered = bash_complete(a.bash, ["zurerudiz-cli", "wr"])
        if offered != {"write"}:
            fail("bash completes 'wr' as %s" % sorted(offered))
        # Values of options with fixed choices (in any letter case), the
        # last element of a comma list.
        offered = bash_complete(a.bash, ["zurerudiz-cli", "--id3v2-version", ""])
        if offered != {"keep", "3", "4"}:
            fail("bash completes --id3v2-version as %s" % sorted(offered))
        offered = bash_complete(a.bash, ["zurerudiz-cli", "list", "--sort", "file"], lines=True)
        if offered != {"FileName", "FilePath", "FileSize"}:
            fail("bash completes --sort file as %s" % sorted(offered))
        offered = bash_complete(a.bash, ["zurerudiz-cli", "list", "--columns", "Title,al"], lines=True)
        if "Title,Album" not in offered:
            fail("bash completes --columns Title,al as %s" % sorted(offered))
        # A file name with blanks is one completion.
        with tempfile.TemporaryDirectory() as folder:
            open(os.path.join(folder, "my song.mp3"), "w").close()
            offered = bash_complete(a.bash, ["zurerudiz-cli", "read", "my"], cwd=folder, lines=True)
            if offered != {"my song.mp3"}:
                fail("bash completes a name with a blank as %s" % sorted(offered))

    zsh = open(a.zsh, encoding="utf-8").read()
    if not zsh.startswith("#compdef zurerudiz-cli"):
        fail("the zsh completion has no #compdef line")
    for command, flags in commands.items():
        if not re.search(r"^    '%s:" % re.escape(command), zsh, re.M):
            fail("zsh does not describe the command %s" % command)
        if not re.search(r"^            %s\)" % re.escape(command), zsh, re.M):
            fail("zsh has no argument case for %s" % command)
        for flag in flags + global_flags:
            if "'%s[" % flag not in zsh:
                fail("zsh does not complete %s" % flag)
    if shutil.which("zsh") and run(["zsh", "-n", a.zsh]).returncode != 0:
        fail("the zsh completion does not parse")


def check_gui(a):
    # --help and --version need no display.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    r = run([a.gui, "--help"], env=env)
    if r.returncode != 0:
        fail("zurerudiz --help exits with %d without a display: %s" % (r.returncode, r.stderr))
    v = run([a.gui, "--version"], env=env)
    if v.returncode != 0 or "Orvane ZurErudiz" not in v.stdout:
        fail("zurerudiz --version without a display: exit %d, %r %r" % (v.returncode, v.stdout, v.stderr))
    flags = re.findall(r"^\s+((?:-\w, )?--[\w-]+)", r.stdout, re.M)
    if not flags:
        fail("could not read the options of zurerudiz --help")
    man = unroff(open(a.gui_man, encoding="utf-8").read())
    for entry in flags:
        for flag in entry.split(", "):
            if flag not in man:
                fail("the manual page of zurerudiz does not describe %s" % flag)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cli", required=True)
    p.add_argument("--cli-man", required=True)
    p.add_argument("--bash", required=True)
    p.add_argument("--zsh", required=True)
    p.add_argument("--gui")
    p.add_argument("--gui-man")
    a = p.parse_args()
    check_cli(a)
    if a.gui:
        check_gui(a)
    if failures:
        print("%d problem(s)" % len(failures))
        return 1
    print("the manual pages and completions match --help")
    return 0


if __name__ == "__main__":
    sys.exit(main())
