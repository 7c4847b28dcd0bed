#pragma once

#include "tags/Records.h"

#include <QString>

namespace zr {

// Reads the ID3v2.x row of a file: the seven texts, and the no-lyrics,
// no-picture and no-tag flags (lyrics also count when they are in a Lyrics3
// tag). Raises FileException when the file cannot be read; a malformed tag
// gives what could be read of it.
void ReadID3v2(const QString& path, structID3v2x& out);

} // namespace zr
