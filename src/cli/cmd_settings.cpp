#include "Cli.h"

#include "CliSettings.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"
#include "settings/StoredFormatValidators.h"

// settings: the settings file in use and every value in effect, in the order
// of the settings table, encoded as in the file. Never writes the file.
namespace zr::cli {

namespace {

int runSettings(const Invocation& inv, Console& console)
{
    using namespace zr::settings;
    const CommandSettings& loaded = loadCommandSettings(inv, console);
    const QString& path = loaded.path;
    const Settings& settings = loaded.settings;

    // The values in effect are what the program would write at exit.
    IniFile effective;
    SaveAllSettings(effective, settings);

    console.outLine(QStringLiteral("file: ") + path);
    for (const SettingDef& def : settingsTable()) {
        const QString section = sectionOf(def.key);
        if (def.encoding == Encoding::NumberedList) {
            const int count = readInt(effective, def.countKey);
            for (int i = 0; i < count; ++i) {
                const QString name = keyName(def.key, i);
                console.outLine(section + QLatin1Char('/') + name + QLatin1Char('=') + effective.readString(section, name));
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
    QString(),
    QStringLiteral("print the settings file in use and every setting in effect (Section/Key=value)"),
    {},
    runSettings,
});

} // namespace

} // namespace zr::cli
