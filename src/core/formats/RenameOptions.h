#pragma once

#include <QString>

namespace zr {

// The options of the "File Rename" page, as the settings store keeps them.
struct RenameOptions {
    bool useLeadingZeros = false;            // "bUseLZero"
    QString leadZero1 = QStringLiteral("0"); // "leadzero1": before tracks 1 to 9
    QString leadZero2 = QStringLiteral("0"); // "leadzero2": before tracks 10 to 99
    bool appendBitrate = false;              // "bappendbit"
    bool appendMode = false;                 // "bappendmode"

    bool operator==(const RenameOptions&) const = default;
};

} // namespace zr
