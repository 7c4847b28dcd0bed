#pragma once

#include "tags/Id3v2Frames.h"
#include "tags/Records.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace zr {

// Where the bytes of a file come from when only parts of it are read: the
// open file, or in a test memory that counts what was asked for.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `n` bytes at `offset` into `to`; returns how many were read
    // (fewer only at the end of the file).
    virtual std::int64_t readAt(std::int64_t offset, char* to, std::int64_t n) const = 0;
};

// The frames of a leading ID3v2 tag that the row of a file shows,
// read without the bodies of the others (pictures, GEOB, PRIV, SYLT, ...):
// this unit owns the walk from frame header to frame header over a file and
// the small tag it keeps of what it read. The row it gives is, field for
// field and flag for flag, the row of the whole tag (Id3v2Tag::readRow),
// and it tells a damaged tag as the whole reading would.
//
// Only a tag that can be walked by its frame headers is read this way; for
// anything else (unsynchronisation of the whole tag, an extended header, a
// compressed 2.2 tag, a frame or bytes the whole reading would report, a tag
// past the end of the file) readShownFrames gives nothing and the whole tag
// is read as before.
struct ShownFrames {
    // A tag of the header as read and the frames the row needs, in tag
    // order: the frames as read, a picture as its first bytes (enough to
    // show that it holds data) or left out once one showed data; other
    // frames are left out when their bodies need no decoding (frames with
    // format flags are kept: their decoding can tell of damage; so are 2.2
    // frames that 2.3 does not simply rename: id3lib converts or reports
    // them).
    QByteArray region;
    // The reading of the frame sizes the whole tag gets (2.4).
    id3v2::FrameSizes sizes = id3v2::FrameSizes::Detect;

    // The row (Id3v2Tag::readRow); returns whether the tag has problems.
    bool readRow(structID3v2x& out, bool lyricsElsewhere) const;
};

// `head`: the first bytes of the file, as read (at least the tag header);
// `fileSize`: the size of the file. Reads what else it needs from `source`
// in few reads: where frames continue after a large frame, a block there.
std::optional<ShownFrames> readShownFrames(const ByteSource& source, const QByteArray& head, std::int64_t fileSize);

} // namespace zr
