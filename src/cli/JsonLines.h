#pragma once

#include "tags/ErrorStatus.h"

#include <QJsonObject>
#include <QString>

namespace zr::cli {

// --json output: one compact JSON object per line (JSON Lines), UTF-8.
// Every object that reports on a file has "path" (the file's path after the
// command; with "path_raw" when the name is not UTF-8), "ok" (true when its status is "OK") and "status" (the status
// text as the lists show it).
QString jsonLine(const QJsonObject& object);

// Sets `key` to the path as text (valid UTF-8: a byte that is not UTF-8
// shows as U+FFFD) and, for such a name only, `key`_raw to the name's bytes
// in base64, so that a script can still reach the file.
void insertPath(QJsonObject& object, const QString& key, const QString& path);

QJsonObject fileReport(const QString& path, const CErrorStatus& status);

} // namespace zr::cli
