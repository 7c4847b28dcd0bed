#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace zr {

// What sits at the end of an MP3 file after the audio: an ID3v1 block and,
// before it, appended tags (Lyrics3 v1 and v2, APE v1 and v2, MusicMatch),
// stacked in any order. Found from their footers, so a damaged size never reaches past the
// start of the file or into the leading tag.
struct TailTags {
    bool hasId3v1 = false;
    std::int64_t id3v1Offset = -1;   // where the ID3v1 block starts
    std::int64_t appendedStart = -1; // start of the appended tags (== end of audio)
    std::int64_t appendedEnd = -1;   // end of the appended tags (the ID3v1 block or the file end)
    int lyrics3Version = 0;          // 1 or 2 when a Lyrics3 tag was found
    bool lyrics3HasLyrics = false;   // the Lyrics3 tag holds lyrics
    bool hasApe = false;
    bool hasMusicMatch = false;
    // The footer of an appended tag is there but the tag does not check out
    // (an APE header missing or different from its footer, items that do not
    // fill the stated size, a Lyrics3 size or field that does not add up, a
    // MusicMatch footer without its tag). Nobody can tell where such a tag
    // starts: the appended tags found after it are listed, but cutting them
    // is refused, so that no audio is ever cut for a size we cannot trust.
    bool damaged = false;

    std::int64_t appendedBytes() const { return appendedStart < 0 ? 0 : appendedEnd - appendedStart; }
};

// Reads `size` bytes at `offset` (throws FileException on failure).
using RangeReader = std::function<QByteArray(std::int64_t offset, std::int64_t size)>;

// Scans the end of a file of `fileSize` bytes whose leading tag ends at
// `leadingEnd`. `tail` holds the last bytes of the file (any amount);
// further reads go through `read`.
TailTags scanTailTags(std::int64_t fileSize, std::int64_t leadingEnd, const QByteArray& tail, const RangeReader& read);

} // namespace zr
