/*
 * Corrects the capitalisation of the texts given as arguments, without opening any music file. The
 * registered command calls runCase, which builds one corrector from the word lists in the settings
 * and applies it to each argument in order.
 */
#include "Cli.h"

#include "CliSettings.h"
#include "formats/CaseCorrection.h"

namespace zr::cli {

namespace {

// The word lists of the settings file in use.
CaseWords caseWordsFor(const Invocation& inv, Console& console)
{
    return commandSettings(inv, console).prefs.caseWords;
}

int runCase(const Invocation& inv, Console& console)
{
    // Checked before the settings are loaded, so bad usage prints no settings messages.
    if (inv.positional.isEmpty()) {
        console.err(QStringLiteral("zurerudiz-cli: case needs at least one TEXT"));
        return ExitUsage;
    }
    const CaseCorrector corrector(caseWordsFor(inv, console));
    for (const QString& text : inv.positional)
        console.outLine(corrector.correct(text));
    return ExitOk;
}

const Registrar registrar({
    QStringLiteral("case"),
    60,
    QStringLiteral("TEXT..."),
    QStringLiteral("prints each TEXT with its capitalisation corrected, one per line"),
    {},
    runCase,
});

} // namespace

} // namespace zr::cli
