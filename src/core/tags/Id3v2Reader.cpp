/*
 * Reads a file's ID3v2 row through a TagFile opened for reading.
 */
#include "tags/Id3v2Reader.h"

#include "tags/TagFile.h"

namespace zr {

void ReadID3v2(const QString& path, structID3v2x& out)
{
    TagFile file(path, TagFile::Access::Read);
    file.readV2Row(out);
}

} // namespace zr
