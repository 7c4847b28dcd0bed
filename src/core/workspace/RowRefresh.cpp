/*
 * Builds fresh tag and MPEG records in locals and then copies chosen fields over those in the
 * LoadedFile. One TagFile opened for reading feeds the whole refresh. A file without an MP3
 * extension gets ID3v1 defaults, and only a file size in place of header data.
 */
#include "workspace/RowRefresh.h"

#include "mpeg/MpegHeader.h"
#include "platform/Strings.h"
#include "tags/TagFile.h"
#include "workspace/MpegRefresh.h"

namespace zr {

void refreshFileRecords(LoadedFile& file)
{
    const QString& path = file.path.fullPath;
    const bool mp3 = text::hasMp3Extension(path);
    const TagFile tags(path, TagFile::Access::Read);

    // Everything is read before anything is stored.
    structID3v11 v1;
    if (mp3)
        zaroda3viv::readBlock(tags.file()).toRecord(v1);
    else
        v1.setDefault();
    structID3v2x v2;
    tags.v2().readRow(v2, tags.tail().lyrics3HasLyrics);
    structszMpgHeader fresh;
    if (mp3) {
        CMpgHeader mpeg;
        mpeg.Analyse(tags.file(), tags.size(), tags.declaredLeadingTagSize(), tags.head());
        mpeg.BuildTexts(fresh);
    } else {
        fresh.fileSize = tags.size();
    }

    // Fields are assigned one by one, so a member of the row not named here keeps its value across
    // the refresh.
    structID3v11& r1 = file.v1;
    r1.title = v1.title;
    r1.artist = v1.artist;
    r1.album = v1.album;
    r1.year = v1.year;
    r1.comment = v1.comment;
    r1.track = v1.track;
    r1.genre = v1.genre;
    r1.noTag = v1.noTag;
    structID3v2x& r2 = file.v2;
    r2.title = v2.title;
    r2.artist = v2.artist;
    r2.album = v2.album;
    r2.year = v2.year;
    r2.comment = v2.comment;
    r2.track = v2.track;
    r2.genre = v2.genre;
    r2.noLyrics = v2.noLyrics;
    r2.noPicture = v2.noPicture;
    r2.noTag = v2.noTag;
    mergeMpegPosition(fresh, file.mpeg);
}

} // namespace zr
