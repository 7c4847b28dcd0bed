#include "workspace/MpegRefresh.h"

#if __has_include("mpeg/MpegHeader.h")
#include "mpeg/MpegHeader.h"
#define ZR_HAVE_MPEG_ANALYSIS 1
#else
#include <sys/stat.h>
#include "platform/File.h"
#endif

namespace zr {

void refreshMpegPosition(const QString& path, structszMpgHeader& mpeg)
{
    structszMpgHeader fresh;
#ifdef ZR_HAVE_MPEG_ANALYSIS
    CMpgHeader analysis;
    analysis.Analyse(path);
    analysis.BuildTexts(fresh);
#else
    // Until the MPEG analysis is built in: the size only.
    struct stat st;
    fresh = mpeg;
    if (::stat(nativePath(path).constData(), &st) == 0)
        fresh.fileSize = st.st_size;
#endif
    if (fresh.hasAudio() != mpeg.hasAudio()) {
        mpeg = fresh;
        return;
    }
    mpeg.fileSize = fresh.fileSize;
    mpeg.headerPosition = fresh.headerPosition;
}

} // namespace zr
