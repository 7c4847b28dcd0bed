#include "JsonLines.h"

#include <QJsonDocument>

namespace zr::cli {

QString jsonLine(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

QJsonObject fileReport(const QString& path, const CErrorStatus& status)
{
    return QJsonObject {
        { QStringLiteral("path"), path },
        { QStringLiteral("ok"), status.isOk() },
        { QStringLiteral("status"), status.GetStatusText() },
    };
}

} // namespace zr::cli
