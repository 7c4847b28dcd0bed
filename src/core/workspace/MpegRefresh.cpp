#include "workspace/MpegRefresh.h"

#include "mpeg/MpegHeader.h"

namespace zr {

void refreshMpegPosition(const QString& path, structszMpgHeader& mpeg)
{
    structszMpgHeader fresh;
    CMpgHeader analysis;
    analysis.Analyse(path);
    analysis.BuildTexts(fresh);
    applyMpegRefresh(mpeg, fresh);
}

void applyMpegRefresh(structszMpgHeader& mpeg, const structszMpgHeader& fresh)
{
    // A file that gained or lost its audio gets all new facts; otherwise only
    // the size and the position of the first frame change.
    if (fresh.hasAudio() != mpeg.hasAudio()) {
        mpeg = fresh;
        return;
    }
    mpeg.fileSize = fresh.fileSize;
    mpeg.headerPosition = fresh.headerPosition;
}

} // namespace zr
