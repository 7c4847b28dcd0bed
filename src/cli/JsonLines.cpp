/*
 * Turns results into JSON Lines: fileReport builds the object of one file, with insertPath adding
 * its path, and jsonLine serialises it.
 */
#include "JsonLines.h"

#include "platform/File.h"

#include <QJsonDocument>

namespace zr::cli {

QString jsonLine(const QJsonObject& object)
{
    // The compact form has no line breaks and escapes a newline inside a string, so the appended
    // one is the record's only newline.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

void insertPath(QJsonObject& object, const QString& key, const QString& path)
{
    object.insert(key, displayPath(path));
    if (hasRawBytes(path))
        object.insert(key + QStringLiteral("_raw"), QString::fromLatin1(nativePath(path).toBase64()));
}

QJsonObject fileReport(const QString& path, const CErrorStatus& status)
{
    QJsonObject report;
    insertPath(report, QStringLiteral("path"), path);
    report.insert(QStringLiteral("ok"), status.isOk());
    report.insert(QStringLiteral("status"), status.GetStatusText());
    return report;
}

} // namespace zr::cli
