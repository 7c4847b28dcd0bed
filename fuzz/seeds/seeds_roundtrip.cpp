#include "seeds/Seeds.h"

namespace {

QList<QByteArray> seeds()
{
    // Control bytes: fields, texts, options; then the tag.
    const QList<QByteArray> controls = { QByteArray("\xFF\x00\x01", 3), QByteArray("\x01\x04\x00", 3),
        QByteArray("\x40\x00\x02", 3), QByteArray("\x82\x02\x05", 3), QByteArray("\x00\x00\x04", 3) };
    QList<QByteArray> out;
    const QList<QByteArray> tags = zr::fuzz::sampleTags();
    for (qsizetype i = 0; i < tags.size(); ++i)
        out << controls[i % controls.size()] + tags[i];
    out << controls[0]; // a file without a tag
    return out;
}

const zr::fuzz::SeedRegistrar registrar("roundtrip", seeds);

} // namespace
