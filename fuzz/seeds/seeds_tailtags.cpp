#include "seeds/Seeds.h"

#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"

namespace {

using namespace zr::test;

QList<QByteArray> seeds()
{
    const QByteArray audio = mpegStream(MpegFrameSpec(), 2);
    const QByteArray v1 = id3v1Titled("Title");
    const QList<QByteArray> tails = {
        v1,
        lyrics3v2("Some words") + v1,
        lyrics3v2("Some words"),
        lyrics3v1("Old words") + v1,
        apeTag("Title", "Ape") + v1,
        apeTag("Title", "Ape") + lyrics3v2("Both") + v1,
        lyrics3v2("Inner") + apeTag("Artist", "Outer"),
        QByteArray("LYRICSBEGIN") + "LYR99999xx" + "000021LYRICS200" + v1,
        QByteArray("APETAGEX") + QByteArray(24, '\xFF') + v1,
    };
    QList<QByteArray> out;
    for (const QByteArray& tail : tails) {
        // Leading-tag position 0, all of the end handed over / a little of it.
        out << QByteArray("\x00\xFF", 2) + audio + tail;
        out << QByteArray("\x10\x02", 2) + audio + tail;
    }
    return out;
}

const zr::fuzz::SeedRegistrar registrar("tailtags", seeds);

} // namespace
