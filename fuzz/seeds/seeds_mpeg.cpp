/*
 * Makes MPEG audio seeds, each a two-byte start offset followed by a stream. Every frame layout
 * appears plain, behind a Xing frame and behind a VBRI frame; the last two seeds put a tag or junk
 * before the audio.
 */
#include "seeds/Seeds.h"

#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"

namespace {

using namespace zr::test;

// High byte first: 300 becomes 01 2C.
QByteArray startAt(int offset)
{
    return QByteArray(1, char(offset >> 8)) + QByteArray(1, char(offset & 0xFF));
}

QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    const MpegFrameLayout specs[] = {
        MpegFrameLayout(),
        { 2, 3, 64, 22050, 3, true, false, false, false, 0 },
        { 0, 3, 32, 11025, 1, false, true, true, true, 1 },
        { 3, 2, 192, 48000, 2, false, false, false, false, 3 },
        { 3, 1, 128, 44100, 0, true, false, false, false, 0 },
    };
    for (const MpegFrameLayout& spec : specs) {
        out << startAt(0) + mpegStream(spec, 3);
        out << startAt(0) + xingFrame(spec, 1000) + mpegStream(spec, 2);
        out << startAt(0) + vbriFrame(spec, 1000) + mpegStream(spec, 2);
    }
    Id3v2Layout tag;
    tag.padding = 100;
    tag.frames = { { "TIT2", textBody(QStringLiteral("t")) } };
    const QByteArray leading = id3v2Tag(tag);
    // The offset is the tag's length, so it points at the first audio frame.
    out << startAt(int(leading.size())) + leading + mpegStream(MpegFrameLayout(), 3);
    // Begins with a well-formed frame header that has junk instead of a frame behind it.
    out << startAt(0) + QByteArray("\xFF\xFB\x90\x00junk", 8) + mpegStream(MpegFrameLayout(), 2);
    return out;
}

const zr::fuzz::SeedRegistrar registrar("mpeg", seeds);

} // namespace
