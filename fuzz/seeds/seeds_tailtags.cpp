/*
 * Makes files that end in ID3v1, Lyrics3, APE and MusicMatch tags, alone, combined or malformed.
 * Each seed is two control bytes, a short MPEG stream and one of the tails, and each tail is used
 * with two settings of the control bytes.
 */
#include "seeds/Seeds.h"

#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"

namespace {

using namespace zr::test;

QList<QByteArray> seeds()
{
    const QByteArray audio = mpegStream(MpegFrameLayout(), 2);
    const QByteArray v1 = id3v1Titled("Title");
    // MusicMatch tags are written with file offsets: these are written where
    // they end up (after the audio and what is put before them), or moved.
    auto musicMatch = [&](const QByteArray& before, bool header, const QByteArray& version, int metadataSize,
                          const QByteArray& image, std::int64_t moved) {
        MusicMatchLayout spec;
        // With moved at 0 the offsets in the tag match its place in the file. 1024 makes them
        // point 1024 bytes too low, as if data had been put in front later, and -100 makes them
        // 100 too high.
        spec.writtenAt = audio.size() + before.size() - moved;
        spec.header = header;
        spec.version = version;
        spec.metadataSize = metadataSize;
        spec.image = image;
        return before + musicMatchTag(spec);
    };
    // The malformed tails come last. In the Lyrics3 one the total of 21 is right (11 + 10 bytes),
    // but its LYR field claims 99999 bytes and has two.
    const QList<QByteArray> tails = {
        musicMatch({}, true, "3.00", 7868, {}, 0) + v1,
        musicMatch({}, false, "3.00", 7868, "IMG", 0),
        musicMatch(lyrics3v2("Before"), false, "3.05", 8004, {}, 0) + v1,
        musicMatch(apeTag("Title", "Ape"), true, "3.05", 7936, {}, 1024) + v1,
        musicMatch({}, false, "3.00", 7868, {}, -100) + lyrics3v2("After") + v1,
        QByteArray(20, '\xFF') + QByteArray("Brava Software Inc.").leftJustified(32, ' ') + "3.00" + QByteArray(12, ' ')
            + v1,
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
        // 0x02 hands over 2 * 16 = 32 bytes, less than an ID3v1 block, so the scan has to fetch
        // more through its read callback. 0x10 puts the end of the leading tag at about a 64th of
        // the file.
        out << QByteArray("\x10\x02", 2) + audio + tail;
    }
    return out;
}

const zr::fuzz::SeedRegistrar registrar("tailtags", seeds);

} // namespace
