#include "frontend/Progress.h"

namespace zr {

namespace status {

QString start()
{
    return QStringLiteral("Status:");
}

QString findingFiles()
{
    return QStringLiteral("Status: Finding Files...");
}

QString files(int count)
{
    return QStringLiteral("Status: %1 Files").arg(count);
}

QString step(const QString& operation, int done, int total)
{
    // Operation texts keep the main window's "&&" for one "&" ("Renamed
    // using Filename && Directory Format"); the status line shows one.
    QString shown = operation;
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    // One pass, so that a "%" in the operation text is never replaced.
    return QStringLiteral("Status: %1 %2 of %3 Files").arg(shown, QString::number(done), QString::number(total));
}

QString notRun(const QString& operation)
{
    return QStringLiteral("Status: %1: nothing was changed (the undo journal could not hold the batch)")
        .arg(QString(operation).replace(QStringLiteral("&&"), QStringLiteral("&")));
}

QString journalStopped(const QString& operation, int done, int total)
{
    return step(operation, done, total) + QStringLiteral(" (undo incomplete: the undo journal could not be written)");
}

QString noneDone(const QString& operation, int total, const QString& where)
{
    return step(operation, 0, total) + where;
}

} // namespace status

QString noItemsSelectedText()
{
    return QStringLiteral("No items were selected!\n");
}

void Progress::StartProgress(int total, const QString& operation)
{
    m_total = total;
    m_operation = operation;
    m_done = 0;
    m_frontEnd.setProgress(0, total);
    m_frontEnd.setStatusLine(status::start());
    m_frontEnd.setPercentLabel(QStringLiteral("0%"));
}

void Progress::StepProgress()
{
    ++m_done;
    m_frontEnd.setProgress(m_done, m_total);
    m_frontEnd.setStatusLine(status::step(m_operation, m_done, m_total));
    // A step beyond the total (never by our callers) must not divide by 0.
    const long long percent = m_total > 0 ? (long long)m_done * 100 / m_total : 100;
    m_frontEnd.setPercentLabel(QString::number(percent) + QLatin1Char('%'));
    if (m_done == m_total) {
        m_frontEnd.setProgress(0, m_total);
        m_frontEnd.setPercentLabel(QString());
    }
}

void Progress::EndProgress(const QString& where)
{
    if (m_done >= m_total)
        return;
    m_frontEnd.setProgress(0, m_total);
    m_frontEnd.setPercentLabel(QString());
    if (m_done == 0)
        m_frontEnd.setStatusLine(status::noneDone(m_operation, m_total, where));
}

} // namespace zr
