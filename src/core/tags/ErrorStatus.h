#pragma once

#include "platform/FileException.h"

#include <QString>

namespace zr {

// How the last operation on a file ended: an OS error number and a file
// failure cause, both 0 for success.
class CErrorStatus {
public:
    CErrorStatus() = default;
    CErrorStatus(int osError, int cause)
        : osError(osError)
        , cause(cause)
    {
    }

    // The status of a caught file exception.
    static CErrorStatus fromException(const FileException& e) { return CErrorStatus(e.osError(), int(e.cause())); }

    bool isOk() const { return osError == 0 && cause == 0; }

    // "OK", or "ERROR: " followed by the system's message for the OS error,
    // or by our sentence for the cause when there is no OS error.
    QString GetStatusText() const;

    bool operator==(const CErrorStatus&) const = default;

    int osError = 0;
    int cause = 0;
};

} // namespace zr
