/*
 * Builds the settings a command works with and keeps them in a function-local static, so the file
 * is read and its problems are reported once per process. The data goes from the resolved path
 * through the INI reader and the stored-format validators into that static. The code page is then
 * selected from it, and an ID3v2 version given on the command line overrides the loaded one.
 */
#include "CliSettings.h"

#include "Cli.h"
#include "platform/TextCodec.h"
#include "settings/IniFile.h"
#include "settings/SettingsLocation.h"
#include "settings/StoredFormatValidators.h"
#include "tags/Id3v2Tag.h"

#include <optional>

namespace zr::cli {

const CommandSettings& loadCommandSettings(const Invocation& inv, Console& console)
{
    static std::optional<CommandSettings> loaded;
    // The first call decides: a later one gets the same object even when its Invocation differs.
    if (loaded)
        return *loaded;
    using namespace zr::settings;
    const QString path = resolveSettingsPath(inv.settingsFile);
    const IniFile file = IniFile::load(path);
    if (!file.readError().isEmpty())
        console.err(
            QStringLiteral("zurerudiz-cli: settings file not readable (%1); using the defaults").arg(file.readError()));
    QList<DroppedFormat> dropped;
    loaded = CommandSettings { path, LoadAllSettings(file, storedFormatValidators(), &dropped) };
    for (const DroppedFormat& d : dropped) {
        QString line = QStringLiteral("zurerudiz-cli: stored format %1=%2 left out").arg(d.key, d.text);
        if (!d.messages.isEmpty())
            line += QStringLiteral(": ") + d.messages.join(QStringLiteral("; ")).trimmed();
        console.err(line);
    }
    const QString& codePage = loaded->settings.prefs.codePage;
    // An unknown name does not stop the run; the message shows the code page in force after the
    // call.
    if (!LegacyCodec::setCodePage(codePage))
        console.err(
            QStringLiteral("zurerudiz-cli: unknown code page \"%1\"; using %2").arg(codePage, LegacyCodec::codePage()));
    // The ID3v2 version written: the option, else the setting (this copy
    // of the settings is never saved).
    if (inv.id3v2Version >= 0)
        loaded->settings.prefs.id3v2Version = inv.id3v2Version;
    return *loaded;
}

} // namespace zr::cli
