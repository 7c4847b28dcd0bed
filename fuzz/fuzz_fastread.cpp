// The row of a plain ID3v2.3 tag read straight from its bytes (what a folder
// load uses) against the full reading (the frame list, then readRow): where
// the fast reading accepts a tag, the full reading finds no problem in it
// and both give the same texts and flags.
#include "FuzzSupport.h"

#include "tags/Id3v2Tag.h"

using namespace zr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray region = fuzz::bytesOf(data, size);
    const bool lyricsElsewhere = size > 0 && (data[size - 1] & 1);
    structID3v2x fast;
    if (!Id3v2Tag::readPlainRow(region, fast, lyricsElsewhere)) {
        // Refused tags leave the row alone.
        ZR_FUZZ_CHECK(fast.title.isEmpty() && fast.noTag == 1);
        return 0;
    }
    ZR_FUZZ_CHECK(Id3v2Tag::hasPlainHeader(region));
    const Id3v2Tag full = Id3v2Tag::fromRegion(region);
    ZR_FUZZ_CHECK(full.problems().isEmpty());
    structID3v2x slow;
    full.readRow(slow, lyricsElsewhere);
    ZR_FUZZ_CHECK(fast.title == slow.title);
    ZR_FUZZ_CHECK(fast.artist == slow.artist);
    ZR_FUZZ_CHECK(fast.album == slow.album);
    ZR_FUZZ_CHECK(fast.year == slow.year);
    ZR_FUZZ_CHECK(fast.comment == slow.comment);
    ZR_FUZZ_CHECK(fast.track == slow.track);
    ZR_FUZZ_CHECK(fast.genre == slow.genre);
    ZR_FUZZ_CHECK(fast.noLyrics == slow.noLyrics);
    ZR_FUZZ_CHECK(fast.noPicture == slow.noPicture);
    ZR_FUZZ_CHECK(fast.noTag == slow.noTag);
    return 0;
}
