#include "Cli.h"

#include "formats/CaseCorrection.h"

namespace zr::cli {

namespace {

// The word lists the command line corrects with. The settings file's lists
// take their place once the settings store reads them.
CaseWords caseWordsFor(const Invocation&)
{
    return defaultCaseWords();
}

int runCase(const Invocation& inv, Console& console)
{
    if (inv.positional.isEmpty()) {
        console.err(QStringLiteral("zurerudiz-cli: case needs at least one TEXT"));
        return ExitUsage;
    }
    const CaseCorrector corrector(caseWordsFor(inv));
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
