#include "settings/DroppedFormatReport.h"

namespace zr::settings {

QString droppedFormatsReport(const QList<DroppedFormat>& dropped)
{
    QString text;
    for (const DroppedFormat& d : dropped) {
        // An empty line (what deleting the last stored directory format
        // leaves) is not a broken format: it is dropped without a word.
        if (d.text.isEmpty())
            continue;
        text += QStringLiteral("\n%1=%2").arg(d.key, d.text);
        if (!d.messages.isEmpty())
            text += QStringLiteral(" (") + d.messages.join(QStringLiteral(" / ")) + QLatin1Char(')');
    }
    if (text.isEmpty())
        return {};
    return QStringLiteral("These stored formats could not be used and were left out:") + text;
}

} // namespace zr::settings
