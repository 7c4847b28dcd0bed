// The ID3v1 block: reading any 128 bytes, and cleaning them.
#include "FuzzSupport.h"

#include "tags/Genres.h"
#include "tags/Id3v1.h"

#include <cstring>

using namespace zr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::array<std::uint8_t, Id3v1Block::kSize> bytes {};
    std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
    Id3v1Block block(bytes);

    structID3v11 rec;
    block.toRecord(rec);
    ZR_FUZZ_CHECK(rec.noTag == (block.hasTag() ? 0 : 1));
    // Fields never grow past their bytes (a multi-byte code page only shrinks them).
    ZR_FUZZ_CHECK(rec.title.size() <= 30 && rec.artist.size() <= 30 && rec.album.size() <= 30);
    // An ID3v1.0 block (no track) has 30 bytes of comment, an ID3v1.1 block 28.
    ZR_FUZZ_CHECK(rec.year.size() <= 4 && rec.comment.size() <= 30);
    ZR_FUZZ_CHECK(block.bytes()[125] != 0 || rec.comment.size() <= 28);
    ZR_FUZZ_CHECK(!rec.genre.isEmpty());

    // Cleaning keeps the marker, the track and the genre, and cleaning again
    // changes nothing that shows (cutting a 29-character comment to 28 may
    // leave blanks that only a second clean zeroes, as the original did).
    Id3v1Block cleaned = block;
    cleaned.clean();
    ZR_FUZZ_CHECK(cleaned.hasTag() == block.hasTag());
    // (In an ID3v1.0 block byte 126 is comment text, which cleaning may zero.)
    ZR_FUZZ_CHECK(block.bytes()[125] != 0 || cleaned.bytes()[126] == block.bytes()[126]);
    ZR_FUZZ_CHECK(cleaned.bytes()[127] == block.bytes()[127]);
    Id3v1Block twice = cleaned;
    twice.clean();
    structID3v11 once, again;
    cleaned.toRecord(once);
    twice.toRecord(again);
    ZR_FUZZ_CHECK(once.title == again.title && once.artist == again.artist && once.album == again.album);
    ZR_FUZZ_CHECK(once.year == again.year && once.comment == again.comment);
    Id3v1Block thrice = twice;
    thrice.clean();
    ZR_FUZZ_CHECK(thrice.bytes() == twice.bytes());

    // What a clean block reads back is written back unchanged by the field
    // writers (what a copy from one file to another relies on).
    if (cleaned.hasTag()) {
        structID3v11 before;
        cleaned.toRecord(before);
        Id3v1Block copy = Id3v1Block::empty();
        copy.setTitle(before.title);
        copy.setArtist(before.artist);
        copy.setAlbum(before.album);
        copy.setYear(before.year);
        copy.setComment(before.comment);
        structID3v11 after;
        copy.toRecord(after);
        ZR_FUZZ_CHECK(after.title == before.title && after.artist == before.artist && after.album == before.album);
        ZR_FUZZ_CHECK(after.year == before.year);
        // A fresh block is ID3v1.1: an ID3v1.0 comment keeps its first 28 bytes.
        if (cleaned.bytes()[125] == 0)
            ZR_FUZZ_CHECK(after.comment == before.comment);
        else
            ZR_FUZZ_CHECK(before.comment.startsWith(after.comment.toQString()));
    }
    return 0;
}
