#include "formats/NameTagging.h"

#include "formats/FolderLevels.h"
#include "formats/FormatMessages.h"
#include "formats/MatchName.h"
#include "formats/Tokens.h"
#include "frontend/FrontEnd.h"
#include "platform/Strings.h"
#include "tags/Genres.h"

#include <algorithm>

namespace zr {

namespace {

// Hands a value to the writer's setter of the token's field.
void setField(TokenField field, const QString& value, TagFieldWriter& w)
{
    switch (field) {
    case TokenField::None:
        break;
    case TokenField::Title:
        w.setTitle(value);
        break;
    case TokenField::Artist:
        w.setArtist(value);
        break;
    case TokenField::Album:
        w.setAlbum(value);
        break;
    case TokenField::Year:
        w.setYear(value);
        break;
    case TokenField::Comment:
        w.setComment(value);
        break;
    case TokenField::Track:
        w.setTrack(value);
        break;
    case TokenField::Genre:
        w.setGenre(value);
        break;
    }
}

void writeV1(TokenField field, const QString& value, TagFieldWriter& w)
{
    if (field == TokenField::Track) {
        // The block holds one byte: 0 means no track, and anything outside
        // 1 to 255 would be stored as another number.
        const std::int64_t n = text::leadingInt64(value);
        if (n >= 1 && n <= 255)
            w.setTrack(QString::number(n));
        return;
    }
    if (field == TokenField::Genre && GenreIndex(value) < 0)
        return;
    setField(field, value, w);
}

void writeV2(TokenField field, const QString& value, TagFieldWriter& w)
{
    if (!value.isEmpty())
        setField(field, value, w);
}

} // namespace

void WriteValues(const CParsedFormat& format, const QStringList& values, TagVersion version, TagFieldWriter& writer,
    FrontEnd* fe)
{
    const qsizetype n = std::min(format.tokenList.size(), values.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString& token = format.tokenList.at(i);
        if (token.isEmpty())
            continue;
        const TokenInfo* info = findToken(token);
        if (!info) {
            if (fe)
                fe->showMessage(formatmsg::errorInTagging(), MessageIcon::None);
            continue;
        }
        if (version == TagVersion::Id3v1)
            writeV1(info->field, values.at(i), writer);
        else
            writeV2(info->field, values.at(i), writer);
    }
}

QString FileNameForMatching(const QString& path)
{
    QString name = path.mid(path.lastIndexOf(kDirSeparator) + 1);
    name.chop(4);
    return name;
}

QStringList cfid3lib::MatchFilename(const QString& fileName) const
{
    return MatchName(fileName, fileFormat);
}

void cfid3lib::TagFromFilename(const QString& path, TagVersion version, TagFieldWriter& writer, FrontEnd* fe) const
{
    WriteValues(fileFormat, MatchFilename(FileNameForMatching(path)), version, writer, fe);
}

void cfid3lib::TagFromFolders(const QString& path, TagVersion version, TagFieldWriter& writer, FrontEnd* fe) const
{
    for (const LevelPair& pair : PairLevels(dirFormat, path)) {
        const CParsedFormat& level = dirFormat.levelList.at(pair.level);
        WriteValues(level, MatchName(pair.folder, level), version, writer, fe);
    }
}

void cfid3lib::TagFromNames(const QString& path, bool useFilenameFormat, bool useDirectoryFormat, TagVersion version,
    TagFieldWriter& writer, FrontEnd* fe) const
{
    if (useFilenameFormat)
        TagFromFilename(path, version, writer, fe);
    if (useDirectoryFormat)
        TagFromFolders(path, version, writer, fe);
}

} // namespace zr
