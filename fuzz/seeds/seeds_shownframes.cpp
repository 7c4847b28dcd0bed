#include "seeds/Seeds.h"

namespace {

// The sample tags before a little audio, each read from a first read of
// 10 bytes (the last byte).
QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    for (const QByteArray& tag : zr::fuzz::sampleTags())
        out << tag + QByteArray(16, char(0x55)) + QByteArray(1, '\0');
    return out;
}

const zr::fuzz::SeedRegistrar registrar("shownframes", seeds);

} // namespace
