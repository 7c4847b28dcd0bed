#pragma once

#include "mpeg/FrameHeader.h"
#include "mpeg/VbrHeader.h"

#include <QByteArray>
#include <cstdint>

namespace zr {

class File;

// The first MPEG audio frame of a file.
struct FirstFrame {
    std::int64_t position = -1; // -1: none found (or the file could not be read)
    MpegFrameHeader header;
    VbrHeader vbr;

    bool found() const { return position >= 0; }
};

// Finds the first frame at or after `start`: a valid header whose next frame
// (at the length the header gives) starts with a valid header too. The next
// header is only tested for validity; it need not match the first.
//
// The search gives up for good at the first valid header whose next frame
// would start at or past the end of the file, even when a later position
// would have matched; the found position is therefore the same as that of a
// search that tries every byte in turn, which is what stored results and
// users have always seen.
//
// The file is read in large blocks and searched in memory; `prefix`, the
// file's first bytes when the caller has read them already, serves instead
// of a read where it reaches. Never throws: a read error, or a file that
// turns out shorter than `fileSize`, ends the search with no frame found.
FirstFrame findFirstFrame(const File& file, std::int64_t fileSize, std::int64_t start, const QByteArray& prefix = {});

} // namespace zr
