/*
 * Turns a file's name and folder names into tag fields. TagFromNames runs the filename match
 * before the folder matches, and both paths end in WriteValues, which pairs a format's tokens with
 * the matched texts by position. From there writeV1 or writeV2 decides per tag version whether a
 * value reaches the writer. Nothing is saved here; the fields only go to the TagFieldWriter.
 */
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

void writeV1(TagField field, const QString& value, TagFieldWriter& w)
{
    if (field == TagField::Track) {
        // The block holds one byte: 0 means no track, and anything outside
        // 1 to 255 would be stored as another number.
        const std::int64_t n = text::leadingInt64(value);
        // "07" is written as "7"; "300" writes nothing, so the track already in the tag stays.
        if (n >= 1 && n <= 255)
            w.set(TagField::Track, QString::number(n));
        return;
    }
    // Returning without a set keeps the genre the tag already has.
    if (field == TagField::Genre && GenreIndex(value) < 0)
        return;
    // An empty value is passed on too, and the writer takes it as a request to clear the field.
    w.set(field, value);
}

void writeV2(TagField field, const QString& value, TagFieldWriter& w)
{
    if (!value.isEmpty())
        w.set(field, value);
}

} // namespace

void WriteValues(
    const CParsedFormat& format, const QStringList& values, TagVersion version, TagFieldWriter& writer, FrontEnd* fe)
{
    // A failed match gives an empty list, so n is 0 and no field is touched.
    const qsizetype n = std::min(format.tokenList.size(), values.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString& token = format.tokenList.at(i);
        if (token.isEmpty())
            continue;
        const TokenInfo* info = findToken(token);
        if (!info) {
            if (fe)
                fe->showMessage(formatmsg::errorInTagging(), MessageIcon::None);
            // The unknown token still uses up its value, so later tokens stay paired with theirs.
            continue;
        }
        if (!info->field)
            continue; // <Ignore>
        if (version == TagVersion::Id3v1)
            writeV1(*info->field, values.at(i), writer);
        else
            writeV2(*info->field, values.at(i), writer);
    }
}

QString FileNameForMatching(const QString& path)
{
    // Without a separator lastIndexOf gives -1, so mid(0) takes the whole text; "/a/01 - x.mp3"
    // ends as "01 - x".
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
    // Each level is matched on its own, so one folder that does not fit leaves the other levels'
    // values in place.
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
