#include "formats/CaseOfTags.h"

namespace zr {

void CorrectCaseOfTags(const structID3v11& record, const CaseCorrector& corrector, TagFieldWriter& writer)
{
    writer.setTitle(corrector.correct(record.title));
    writer.setArtist(corrector.correct(record.artist));
    writer.setAlbum(corrector.correct(record.album));
    writer.setComment(corrector.correct(record.comment));
}

void CorrectCaseOfTags(const structID3v2x& record, const CaseCorrector& corrector, TagFieldWriter& writer)
{
    using Setter = void (TagFieldWriter::*)(const QString&);
    const std::pair<const RowText*, Setter> fields[] = {
        { &record.title, &TagFieldWriter::setTitle },
        { &record.artist, &TagFieldWriter::setArtist },
        { &record.album, &TagFieldWriter::setAlbum },
        { &record.year, &TagFieldWriter::setYear },
        { &record.comment, &TagFieldWriter::setComment },
        { &record.genre, &TagFieldWriter::setGenre },
        { &record.track, &TagFieldWriter::setTrack },
    };
    for (const auto& [value, setter] : fields) {
        const QString corrected = corrector.correct(value->toQString());
        if (!corrected.isEmpty())
            (writer.*setter)(corrected);
    }
}

} // namespace zr
