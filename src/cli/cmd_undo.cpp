// undo: puts back the files of one of the last batches.
#include "Cli.h"
#include "CliSettings.h"

#include "journal/Undo.h"
#include "journal/UndoJournal.h"

namespace zr::cli {

namespace {

// Operation texts keep "&&" for one "&".
QString shown(const QString& operation)
{
    return QString(operation).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString stateOf(const journal::BatchSummary& s)
{
    if (!s.problem.isEmpty())
        return QStringLiteral("unusable: ") + s.problem;
    if (s.undone)
        return QStringLiteral("undone");
    return s.finished ? QStringLiteral("done") : QStringLiteral("interrupted");
}

int runUndo(const Invocation& inv, Console& console)
{
    const QString prefix = QStringLiteral("zurerudiz-cli undo: ");
    const settings::Settings& settings = commandSettings(inv, console);
    int number = 1;
    if (inv.positional.size() > 1) {
        console.err(prefix + QStringLiteral("at most one batch number"));
        return ExitUsage;
    }
    if (inv.positional.size() == 1) {
        bool ok = false;
        number = inv.positional[0].toInt(&ok);
        if (!ok || number < 1) {
            console.err(prefix + QStringLiteral("not a batch number: ") + inv.positional[0]);
            return ExitUsage;
        }
    }
    // Undo works with whatever the journal holds, even with the limit at 0.
    const std::int64_t limit = std::int64_t(std::max(settings.prefs.undoLimitMB, 1)) << 20;
    journal::UndoJournal undo(journal::UndoJournal::defaultFolder(), limit);

    if (inv.has(QStringLiteral("list"))) {
        for (const journal::BatchSummary& s : undo.list()) {
            console.outLine(QStringLiteral("%1\t%2\t%3\t%4 file(s)\t%5")
                                .arg(s.number)
                                .arg(s.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), shown(s.operation))
                                .arg(s.files)
                                .arg(stateOf(s)));
        }
        return ExitOk;
    }

    const bool dryRun = inv.has(QStringLiteral("dry-run"));
    const journal::UndoResult r = journal::UndoBatch(undo, number, dryRun, console);
    console.setStatusLine(QString());
    if (!r.ran) {
        console.err(prefix + r.error);
        return ExitFailed;
    }
    for (const journal::UndoFile& f : r.files) {
        const QString move = f.path == f.restoredPath ? f.path : f.path + QStringLiteral("\t") + f.restoredPath;
        switch (f.outcome) {
        case journal::UndoFile::Outcome::Restored:
        case journal::UndoFile::Outcome::WouldRestore:
            console.outLine(move);
            break;
        case journal::UndoFile::Outcome::Skipped:
            console.err(f.path + QStringLiteral(": not restored: ") + f.reason);
            break;
        case journal::UndoFile::Outcome::Failed:
            console.err(f.path + QStringLiteral(": ERROR: ") + f.reason);
            break;
        }
    }
    if (!dryRun)
        console.outLine(QStringLiteral("Undone %1: %2 file(s) restored, %3 left alone, %4 failed")
                            .arg(shown(r.operation))
                            .arg(r.restored)
                            .arg(r.skipped)
                            .arg(r.failed));
    return r.skipped + r.failed > 0 ? ExitFailed : ExitOk;
}

const Registrar registrar({
    QStringLiteral("undo"),
    57,
    QStringLiteral("[--list] [--dry-run] [N]"),
    QStringLiteral("puts back the files of batch N of the undo journal (1, the default: the newest); a file changed "
                   "since the batch is left alone and named"),
    {
        { QStringLiteral("list"), false, {}, QStringLiteral("list the journal's batches, newest first") },
        { QStringLiteral("dry-run"), false, {}, QStringLiteral("print what would be restored (NOW<TAB>BEFORE for a moved file); change nothing") },
    },
    runUndo,
});

} // namespace

} // namespace zr::cli
