/*
 * Prints the settings file in use with the values in effect, or reads and changes single settings.
 * runSettings is the entry: with --get or --set it hands over to getOrSet, which works on the
 * loaded ini file, and otherwise it writes the loaded settings into an IniFile in memory and lists
 * that. getOrSet depends on its order of steps: load, check and apply each --set in memory, save
 * once, then answer each --get from the same IniFile. A --get therefore shows what a --set in the
 * same call has just changed.
 */
#include "Cli.h"

#include "CliSettings.h"
#include "settings/IniFile.h"
#include "settings/SettingCheck.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"
#include "settings/StoredFormatValidators.h"

#include <algorithm>

// settings: the settings file in use and every value in effect, in the order
// of the settings table, encoded as in the file; --get prints one value,
// --set changes one (checked as the preferences dialog checks it; the only
// way this command writes the file).
namespace zr::cli {

namespace {

int getOrSet(const Invocation& inv, Console& console)
{
    using namespace zr::settings;
    const QString prefix = QStringLiteral("zurerudiz-cli settings: ");
    if (!inv.positional.isEmpty()) {
        console.err(prefix + QStringLiteral("unexpected argument: ") + inv.positional.first());
        return ExitUsage;
    }
    const QString path = resolveSettingsPath(inv.settingsFile);
    IniFile ini = IniFile::load(path);
    // A file that cannot be read ends the command here, before a save could write over it.
    if (!ini.readError().isEmpty()) {
        console.err(prefix + QStringLiteral("the settings file cannot be read (%1)").arg(ini.readError()));
        return ExitFailed;
    }
    // Every change is checked before any is stored.
    QStringList sets = inv.options.values(QStringLiteral("set"));
    // values() gives the newest entry first, so the list is turned back into command-line order.
    // With "--set S/K=1 --set S/K=2" the second has to be applied last for 2 to win.
    std::reverse(sets.begin(), sets.end()); // QMultiMap keeps the last first
    for (const QString& assignment : sets) {
        // Split at the first equals sign, so a value may hold more of them: "S/K=a=b" sets S/K to
        // "a=b". "S/K=" passes an empty value to the check.
        const qsizetype eq = assignment.indexOf(QLatin1Char('='));
        QString error;
        Key key {};
        if (eq < 0) {
            console.err(prefix + QStringLiteral("--set takes Section/Key=value, not \"%1\"").arg(assignment));
            return ExitUsage;
        }
        if (!findSetting(assignment.left(eq), key, error)) {
            console.err(prefix + error);
            return ExitUsage;
        }
        const QString value = assignment.mid(eq + 1);
        error = checkSettingValue(key, value);
        if (!error.isEmpty()) {
            console.err(prefix + QStringLiteral("%1/%2 %3").arg(sectionOf(key), keyName(key), error));
            return ExitUsage;
        }
        // Changes the IniFile in memory only. If a later --set is refused, the function returns
        // before save() and the file keeps its old contents.
        storeSettingValue(ini, key, value);
    }
    // A call with --get alone skips the save and so leaves the file untouched.
    if (!sets.isEmpty()) {
        QString error;
        if (!ini.save(&error)) {
            console.err(prefix + shownPath(path) + QStringLiteral(": ") + error);
            return ExitFailed;
        }
    }
    QStringList gets = inv.options.values(QStringLiteral("get"));
    // Reversed for the same reason as the --set list: the values come out without their names, so
    // their order is what ties each line to its --get.
    std::reverse(gets.begin(), gets.end());
    for (const QString& name : gets) {
        QString error;
        Key key {};
        if (!findSetting(name, key, error)) {
            console.err(prefix + error);
            return ExitUsage;
        }
        console.outLine(effectiveValue(ini, key));
    }
    return ExitOk;
}

int runSettings(const Invocation& inv, Console& console)
{
    using namespace zr::settings;
    if (inv.has(QStringLiteral("get")) || inv.has(QStringLiteral("set")))
        return getOrSet(inv, console);
    const CommandSettings& loaded = loadCommandSettings(inv, console);
    const QString& path = loaded.path;
    const Settings& settings = loaded.settings;

    // The values in effect are what the program would write at exit.
    IniFile effective;
    // Writing into an empty IniFile gives the values their file encoding without touching the
    // disk; this object is not saved.
    SaveAllSettings(effective, settings);

    console.outLine(QStringLiteral("file: ") + path);
    for (const SettingDef& def : settingsTable()) {
        const QString section = sectionOf(def.key);
        if (def.encoding == Encoding::NumberedList) {
            // A numbered list takes one key per entry, and its length sits under a key of its own.
            // Entries run from 0 to count - 1, and a count of 0 prints no line.
            const int count = readInt(effective, def.countKey);
            for (int i = 0; i < count; ++i) {
                const QString name = keyName(def.key, i);
                console.outLine(
                    section + QLatin1Char('/') + name + QLatin1Char('=') + effective.readString(section, name));
            }
            continue;
        }
        const QString name = keyName(def.key);
        console.outLine(section + QLatin1Char('/') + name + QLatin1Char('=') + effective.readString(section, name));
    }
    return ExitOk;
}

const Registrar registrar({
    QStringLiteral("settings"),
    90,
    QStringLiteral("[--get Section/Key] [--set Section/Key=value]"),
    QStringLiteral("print the settings file in use and every setting in effect (Section/Key=value); --get: print "
                   "the value of one; --set: change one, checked as the preferences dialog checks it (both may be "
                   "given more than once; every --set is checked before any is stored)"),
    {
        { QStringLiteral("get"), true, QStringLiteral("Section/Key"), QStringLiteral("print the value in effect") },
        { QStringLiteral("set"), true, QStringLiteral("Section/Key=value"), QStringLiteral("change the setting") },
    },
    runSettings,
});

} // namespace

} // namespace zr::cli
