/*
 * Builds file names and folder names from a tag record and a parsed format. Both record types are
 * first turned into NameFields, so one build function serves them all and only the track rule
 * still depends on the tag version. Folder lists start with the parts of the root and then call
 * BuildName for each level.
 */
#include "formats/NameBuilder.h"

#include "formats/FormatMessages.h"
#include "formats/Tokens.h"
#include "frontend/FrontEnd.h"
#include "platform/Strings.h"

namespace zr {

namespace {

// The fields of either record the builders read (trailing blanks cut,
// the genre as stored), with the track rule of its tag version.
struct NameFields {
    TagFieldTexts texts;
    bool noTag = true;
    bool trackIsText = false; // ID3v2.x: the track text as stored
};

// The overload for each record type supplies the track rule; everything else is read alike through
// the kTagFields table.
template <typename Record> NameFields fieldsOf(const Record& r, bool trackIsText)
{
    NameFields f;
    for (const TagFieldInfo& info : kTagFields) {
        const QString& text = fieldText(r, info.field);
        f.texts[info.field] = info.rule == FieldRule::Genre ? text : text::trimRight(text);
    }
    f.noTag = r.noTag != 0;
    f.trackIsText = trackIsText;
    return f;
}

NameFields fieldsOf(const structID3v11& r)
{
    return fieldsOf(r, false);
}

NameFields fieldsOf(const structID3v2x& r)
{
    return fieldsOf(r, true);
}

// With leadZero1 set to "0", track 7 becomes "07". From 100 on nothing is put in front.
QString leadingZeros(std::int64_t n, const RenameOptions& options)
{
    if (n < 10)
        return options.leadZero1;
    if (n < 100)
        return options.leadZero2;
    return {};
}

QString trackPart(const NameFields& f, const RenameOptions& options)
{
    const QString& track = f.texts[TagField::Track];
    if (!f.trackIsText) {
        // ID3v1.1: the number; track 0 means no track.
        const std::int64_t n = text::leadingInt64(track);
        if (n == 0)
            return {};
        // The stored text is kept behind the zeros here, whereas the ID3v2.x branch below writes
        // the parsed number anew.
        return options.useLeadingZeros ? leadingZeros(n, options) + track : track;
    }
    if (track.isEmpty())
        return {};
    if (!options.useLeadingZeros)
        return track;
    // "3/12" becomes "03": the number alone, written plainly.
    const std::int64_t n = text::leadingInt64(track);
    return leadingZeros(n, options) + QString::number(n);
}

// Cuts a name to the longest length a built name may have, never inside a
// character.
QString cutToLimit(const QString& name)
{
    QString s = name;
    auto chopOne = [&s] {
        // A character outside the basic plane takes two UTF-16 units; removing just one would
        // leave half a character.
        const bool pair = s.size() >= 2 && s.at(s.size() - 1).isLowSurrogate() && s.at(s.size() - 2).isHighSurrogate();
        s.chop(pair ? 2 : 1);
    };
    // Shortening by length first spares the second loop work, as that one converts the whole text
    // again for each character. 100 characters of three bytes each pass here, but the second loop
    // cuts them to 79, which is 237 bytes.
    while (s.size() > kMaxBuiltNameLength)
        chopOne();
    while (s.toUtf8().size() > kMaxBuiltNameLength)
        chopOne();
    return s;
}

QString build(
    const CParsedFormat& format, const NameFields& f, const RenameOptions& options, NameKind kind, FrontEnd* fe)
{
    if (!format.literalName.isEmpty())
        return format.literalName;
    QString parts;
    if (!f.noTag) {
        for (qsizetype i = 0; i < format.tokenList.size(); ++i) {
            // The last token has no separator after it, so its lookup falls back to an empty one.
            const QString separator = i < format.separatorList.size() ? format.separatorList.at(i) : QString();
            const TokenInfo* token = findToken(format.tokenList.at(i));
            if (!token) {
                if (fe)
                    fe->showMessage(formatmsg::errorInRenaming(), MessageIcon::None);
                // An unknown token loses its separator too, and the remaining tokens are still
                // built.
                continue;
            }
            QString value;
            // "<Ignore>" has no field, so its value stays empty and it adds neither text nor
            // separator.
            if (token->field == TagField::Track)
                value = trackPart(f, options);
            else if (token->field)
                value = f.texts[*token->field];
            // The separator dropped is the one after the empty field: "<Artist> - <Title>" without
            // an artist gives the title alone.
            if (!value.isEmpty())
                parts += value + separator;
        }
    }
    // Checks the parts before prefix and suffix are added, so those two alone never make a name.
    if (parts.isEmpty())
        return {};
    // The limit covers prefix and suffix as well. Trimming follows the cut because the cut can
    // leave a blank at the end.
    QString name = text::trimRight(cutToLimit(format.prefix + parts + format.suffix));
    if (kind == NameKind::FolderLevel)
        return CleanFileName(name);
    return name + QStringLiteral(".mp3");
}

template <typename Record>
QStringList buildFolders(const CParsedDirFormat& format, const QString& filePath, const Record& record,
    const RenameOptions& options, FrontEnd* fe)
{
    QStringList list;
    if (format.hasCurrentFolderRoot()) {
        // Includes the last divider. A path without one gives an empty first entry, since -1 + 1
        // takes no characters.
        list << filePath.left(filePath.lastIndexOf(kDirSeparator) + 1);
    } else {
        QString root = format.root;
        // Without this, "/music/" would split into "", "music" and another empty part that could
        // be taken for a level.
        while (root.endsWith(kDirSeparator))
            root.chop(1);
        list << root.split(kDirSeparator);
    }
    for (const CParsedFormat& level : format.levelList)
        list << BuildName(level, record, options, NameKind::FolderLevel, fe);
    return list;
}

} // namespace

QString BuildName(
    const CParsedFormat& format, const structID3v11& record, const RenameOptions& options, NameKind kind, FrontEnd* fe)
{
    return build(format, fieldsOf(record), options, kind, fe);
}

QString BuildName(
    const CParsedFormat& format, const structID3v2x& record, const RenameOptions& options, NameKind kind, FrontEnd* fe)
{
    return build(format, fieldsOf(record), options, kind, fe);
}

QString CleanFileName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    const QStringView forbidden(kForbiddenNameChars);
    for (QChar c : name) {
        // Control characters, NUL included (it would end the name early).
        if (c.unicode() < 32 || forbidden.contains(c))
            continue;
        out += c;
    }
    // Trimming comes last because removing a character can bare a blank: "Live :" becomes "Live "
    // and then "Live".
    return text::trimBoth(out);
}

QStringList BuildFolderList(const CParsedDirFormat& format, const QString& filePath, const structID3v11& record,
    const RenameOptions& options, FrontEnd* fe)
{
    return buildFolders(format, filePath, record, options, fe);
}

QStringList BuildFolderList(const CParsedDirFormat& format, const QString& filePath, const structID3v2x& record,
    const RenameOptions& options, FrontEnd* fe)
{
    return buildFolders(format, filePath, record, options, fe);
}

} // namespace zr
