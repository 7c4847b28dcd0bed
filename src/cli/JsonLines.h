#pragma once

#include "tags/ErrorStatus.h"

#include <QJsonObject>
#include <QString>

namespace zr::cli {

// --json output: one compact JSON object per line (JSON Lines), UTF-8.
// Every object that reports on a file has "path" (the file's path after the
// command), "ok" (true when its status is "OK") and "status" (the status
// text as the lists show it).
QString jsonLine(const QJsonObject& object);

QJsonObject fileReport(const QString& path, const CErrorStatus& status);

} // namespace zr::cli
