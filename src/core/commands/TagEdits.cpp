#include "commands/TagEdits.h"

#include "platform/Strings.h"
#include "tags/Genres.h"
#include "tags/TagFile.h"

namespace zr {

void writeEditorFields(TagFile& file, const V1EditorValues& v)
{
    file.ensureV1();
    Id3v1Block& block = file.v1();
    for (const TagFieldInfo& info : kTagFields)
        if (info.v1Text && v.fields.has(info.field))
            block.set(info.field, v[info.field]);
}

void writeEditorFields(TagFile& file, const V2EditorValues& v)
{
    Id3v2Tag& tag = file.v2();
    for (const TagFieldInfo& info : kTagFields)
        if (v.fields.has(info.field))
            tag.set(info.field, v[info.field]);
}

namespace {

// Whether an ID3v1 text already holds what the ID3v2 text becomes when it is
// written into ID3v1 (the same code page, cut to the field's size, with the
// replacements of the ID3v1 writer): the ID3v1 text is then the lossy copy
// of the ID3v2 text, and copying it back would only lose characters.
bool v1HoldsV2Text(const Id3v1Block& block, const structID3v11& v1, const structID3v2x& v2, TagField field)
{
    const QString text = fieldText(v2, field);
    switch (tagFieldInfo(field).rule) {
    case FieldRule::Genre:
        if (GenreIndex(text) < 0)
            return false;
        break;
    case FieldRule::Track:
        if (text.isEmpty())
            return false;
        break;
    default:
        break;
    }
    Id3v1Block scratch = block.hasTag() ? block : Id3v1Block::empty();
    scratch.set(field, text);
    structID3v11 written;
    scratch.toRecord(written);
    return fieldText(written, field) == fieldText(v1, field);
}

} // namespace

void copyV1ToV2(TagFile& file, const structID3v11& s, const FieldSet& fields)
{
    Id3v2Tag& tag = file.v2();
    // A field whose ID3v1 text is the ID3v1 form of the ID3v2 text holds
    // the same information: the ID3v2 text stays as it is.
    structID3v2x shown;
    tag.readRow(shown, false);
    const Id3v1Block block = file.v1();
    for (const TagFieldInfo& info : kTagFields) {
        if (info.v1Text && fields.has(info.field) && !v1HoldsV2Text(block, s, shown, info.field))
            tag.set(info.field, s.*info.v1Text, Id3v2Tag::EmptyComment::RemoveAll);
    }
}

void copyV2ToV1(TagFile& file, const structID3v2x& s, const FieldSet& fields)
{
    file.ensureV1();
    Id3v1Block& block = file.v1();
    for (const TagFieldInfo& info : kTagFields)
        if (info.v1Text && fields.has(info.field))
            block.set(info.field, s.*info.v2Text);
}

void synchronizeTags(TagFile& file, const structID3v11& v1, const structID3v2x& v2)
{
    const bool newBlock = !file.hasV1();
    file.ensureV1();
    Id3v1Block& block = file.v1();
    // A new block names no genre unless one is synchronized into it: other
    // players would read genre 12 as the genre "Other".
    if (newBlock)
        block.setGenre(kGenreNone);
    Id3v2Tag& tag = file.v2();
    for (const TagFieldInfo& info : kTagFields) {
        if (!info.v1Text)
            continue;
        const RowText& one = v1.*info.v1Text;
        const RowText& two = v2.*info.v2Text;
        switch (info.rule) {
        case FieldRule::Text:
        case FieldRule::Year:
        case FieldRule::Comment:
            if (one.isEmpty() && !two.isEmpty())
                block.set(info.field, two);
            else if (!one.isEmpty() && two.isEmpty())
                tag.set(info.field, one);
            break;
        case FieldRule::Genre: {
            // "Other" is no genre on either side.
            const QString other = GenreName(kGenreOther);
            if (one == other && two != other)
                block.setGenre(GenreIndex(two));
            else if (one != other && (two == other || two.isEmpty()))
                tag.set(info.field, one);
            break;
        }
        case FieldRule::Track: {
            const int n1 = text::leadingInt(one.toQString());
            const int n2 = text::leadingInt(two.toQString());
            if (n1 != 0 && n2 == 0)
                tag.set(info.field, one);
            else if (n1 == 0 && n2 != 0)
                block.setTrack(n2);
            break;
        }
        }
    }
}

void writeLyrics(TagFile& file, const QString& lyrics)
{
    file.v2().setLyrics(text::trimRight(lyrics));
}

QString pictureMimeType(const QString& format)
{
    // A correct MIME type whatever the program was given: a file ending
    // (".jpg", ".jpeg") or the MIME type of a picture read from a tag.
    QString f = format.trimmed().toLower();
    if (f.startsWith(QLatin1String("image/")))
        f = f.mid(6);
    if (f.startsWith(QLatin1Char('.')))
        f = f.mid(1);
    if (f == QLatin1String("jpg") || f == QLatin1String("jpeg") || f == QLatin1String("jpe")
        || f == QLatin1String("pjpeg"))
        return QStringLiteral("image/jpeg");
    if (f == QLatin1String("tif"))
        return QStringLiteral("image/tiff");
    if (f == QLatin1String("svg"))
        return QStringLiteral("image/svg+xml");
    if (f.isEmpty())
        return QStringLiteral("image/");
    return QStringLiteral("image/") + f;
}

void attachPicture(TagFile& file, const PictureToAttach& picture)
{
    if (picture.data.isEmpty())
        return;
    if (!picture.frame.id.isEmpty())
        file.v2().addPicture(picture.frame, picture.type);
    else
        file.v2().addPicture(picture.data, picture.mimeType, picture.type, picture.description);
}

void preparePicture(PictureToAttach& picture)
{
    if (!picture.data.isEmpty())
        picture.frame = Id3v2Tag::pictureFrame(picture.data, picture.mimeType, picture.type, picture.description);
}

} // namespace zr
