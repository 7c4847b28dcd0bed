#include "settings/DroppedFormatReport.h"

namespace zr::settings {

QString droppedFormatsReport(const QList<DroppedFormat>& dropped)
{
    if (dropped.isEmpty())
        return {};
    QString text = QStringLiteral("These stored formats could not be used and were left out:");
    for (const DroppedFormat& d : dropped) {
        text += QStringLiteral("\n%1=%2").arg(d.key, d.text);
        if (!d.messages.isEmpty())
            text += QStringLiteral(" (") + d.messages.join(QStringLiteral(" / ")) + QLatin1Char(')');
    }
    return text;
}

} // namespace zr::settings
