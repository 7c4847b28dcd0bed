// undo and redo: step back and forth through the journal's batches.
#include "Cli.h"
#include "CliSettings.h"

#include "journal/Undo.h"
#include "journal/UndoJournal.h"

#include <QDir>

namespace zr::cli {

namespace {

// Operation texts keep "&&" for one "&".
QString shown(const QString& operation)
{
    // Works on a copy, because replace() changes the string it is called on: "A && B" is shown as
    // "A & B".
    return QString(operation).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString stateOf(const journal::BatchSummary& s)
{
    // A problem goes before the state, so a batch that cannot be used is not listed as if it could
    // be undone.
    if (!s.problem.isEmpty())
        return QStringLiteral("unusable: ") + s.problem;
    return journal::stateText(s.state);
}

// The folder as the user knows it: from the home folder where it is in it.
QString folderShown(const QString& folder)
{
    const QString home = QDir::homePath();
    // The slash belongs to the test: with the home folder /home/u, "/home/u/Music" becomes
    // "~/Music" but "/home/u2/Music" stays whole. The home folder itself has no slash after it and
    // is shown in full.
    if (folder.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + folder.sliced(home.size());
    return folder;
}

// The journal of the usual folder; undo and redo work with whatever it
// holds, even with the limit at 0.
journal::UndoJournal journalFor(const Invocation& inv, Console& console)
{
    const settings::Settings& settings = commandSettings(inv, console);
    // Megabytes become bytes by the shift: a setting of 0 is raised to 1 and gives 1,048,576. The
    // value is widened to 64 bits before the shift, since 2048 MB would already overflow a 32-bit
    // int.
    const std::int64_t limit = std::int64_t(std::max(settings.prefs.undoLimitMB, 1)) << 20;
    return journal::UndoJournal(journal::UndoJournal::defaultFolder(), limit);
}

// Prints what an undo or redo did; the exit code.
int report(
    const journal::UndoResult& r, const QString& prefix, const QString& verb, bool dryRun, bool quiet, Console& console)
{
    // Empties the status line before the results are printed, so that no progress text is left
    // standing among them.
    console.setStatusLine(QString());
    // When the operation did not run, there are no file results to go through, and the error is
    // all there is to say.
    if (!r.ran) {
        console.err(prefix + r.error);
        return ExitFailed;
    }
    for (const journal::UndoFile& f : r.files) {
        // A file that did not move shows one path; a moved one shows its present path, a tab and
        // the path it goes back to.
        const QString move = f.path == f.restoredPath ? f.path : f.path + QStringLiteral("\t") + f.restoredPath;
        switch (f.outcome) {
        case journal::UndoFile::Outcome::Restored:
        case journal::UndoFile::Outcome::WouldRestore:
            // --quiet hides the successes only. Skipped and failed files are still named below,
            // with their reasons.
            if (!quiet)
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
    // The totals speak of files restored, which would be untrue after a dry run, so a dry run ends
    // with its list of paths.
    if (!dryRun)
        console.outLine(QStringLiteral("%1 %2: %3 file(s) restored, %4 left alone, %5 failed")
                            .arg(verb, shown(r.operation))
                            .arg(r.restored)
                            .arg(r.skipped)
                            .arg(r.failed));
    // A file left alone counts like a failure: 3 restored and 1 skipped gives ExitFailed, so a
    // script notices that the batch is not fully back.
    return r.skipped + r.failed > 0 ? ExitFailed : ExitOk;
}

int runUndo(const Invocation& inv, Console& console)
{
    const QString prefix = QStringLiteral("zurerudiz-cli undo: ");
    // 0 stands for "no number given" and is passed on as such. It cannot come from the command
    // line, as numbers below 1 are refused.
    int number = 0;
    if (inv.positional.size() > 1) {
        console.err(prefix + QStringLiteral("at most one batch number"));
        return ExitUsage;
    }
    if (inv.positional.size() == 1) {
        bool ok = false;
        // ok turns false for text and for numbers too large for an int; 0 and negative numbers are
        // caught by the second test.
        number = inv.positional[0].toInt(&ok);
        if (!ok || number < 1) {
            console.err(prefix + QStringLiteral("not a batch number: ") + inv.positional[0]);
            return ExitUsage;
        }
    }
    journal::UndoJournal undo = journalFor(inv, console);

    // The list returns before the undo call, so with --list nothing is undone, even when a batch
    // number is given too.
    if (inv.has(QStringLiteral("list"))) {
        // Six columns per batch. The fifth is normally the folder, but for a batch with a problem
        // it is s.file, so that the user can find what is unusable.
        for (const journal::BatchSummary& s : undo.list()) {
            console.outLine(QStringLiteral("%1\t%2\t%3\t%4 file(s)\t%5\t%6")
                                .arg(s.number)
                                .arg(s.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), shown(s.operation))
                                .arg(s.files)
                                .arg(s.problem.isEmpty() ? folderShown(s.folder) : s.file, stateOf(s)));
        }
        return ExitOk;
    }

    const bool dryRun = inv.has(QStringLiteral("dry-run"));
    return report(journal::UndoBatch(undo, number, dryRun, console), prefix, QStringLiteral("Undone"), dryRun,
        inv.quiet, console);
}

int runRedo(const Invocation& inv, Console& console)
{
    const QString prefix = QStringLiteral("zurerudiz-cli redo: ");
    // Unlike undo, redo has no choice of batch, so a number is refused and not silently ignored.
    if (!inv.positional.isEmpty()) {
        console.err(prefix + QStringLiteral("takes no arguments"));
        return ExitUsage;
    }
    journal::UndoJournal undo = journalFor(inv, console);
    const bool dryRun = inv.has(QStringLiteral("dry-run"));
    return report(
        journal::RedoBatch(undo, dryRun, console), prefix, QStringLiteral("Redone"), dryRun, inv.quiet, console);
}

const Registrar registrar({
    QStringLiteral("undo"),
    57,
    QStringLiteral("[--list] [--dry-run] [N]"),
    QStringLiteral("undoes the newest batch that is not undone yet (or batch N of the list); finishes an undo that "
                   "was cut short; a file changed since the batch is left alone and named"),
    {
        { QStringLiteral("list"), false, {},
            QStringLiteral("list the batches, newest first: number, time, operation, files, folder, state (done, "
                           "undone, interrupted, ...)") },
        { QStringLiteral("dry-run"), false, {},
            QStringLiteral("print what would be restored (NOW<TAB>BEFORE for a moved file); change nothing") },
    },
    runUndo,
});

const Registrar redoRegistrar({
    QStringLiteral("redo"),
    58,
    QStringLiteral("[--dry-run]"),
    QStringLiteral("re-applies the most recently undone batch; a file changed since the undo is left alone and named"),
    {
        { QStringLiteral("dry-run"), false, {}, QStringLiteral("print what would be restored; change nothing") },
    },
    runRedo,
});

} // namespace

} // namespace zr::cli
