#include "workspace/FileLoader.h"

#include "mpeg/MpegHeader.h"
#include "platform/FileSystem.h"

namespace zr {

void loadFileRecords(const QString& fullPath, LoadedFile& out)
{
    // Provisional: path and default records until the tag readers land.
    out.status = CErrorStatus();
    out.path.fullPath = fullPath;
    out.path.fileName = nameOf(fullPath);
    out.v1.setDefault();
    out.v2.setEmpty();
    CMpgHeader mpeg;
    mpeg.Analyse(fullPath);
    mpeg.BuildTexts(out.mpeg);
}

} // namespace zr
