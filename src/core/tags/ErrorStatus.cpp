#include "tags/ErrorStatus.h"

#include <cstring>

namespace zr {

QString CErrorStatus::GetStatusText() const
{
    if (osError == 0 && cause == 0)
        return QStringLiteral("OK");
    if (osError != 0) {
        char buffer[256];
        // GNU strerror_r may return a static string instead of filling buffer.
        const char* message = strerror_r(osError, buffer, sizeof buffer);
        return QStringLiteral("ERROR: ") + QString::fromLocal8Bit(message);
    }
    return QStringLiteral("ERROR: ") + causeSentence(static_cast<FileCause>(cause));
}

} // namespace zr
