#include "commands/TagEdits.h"

#include "platform/Strings.h"
#include "tags/Genres.h"
#include "tags/TagFile.h"

namespace zr {

void writeEditorFields(TagFile& file, const V1EditorValues& v)
{
    file.ensureV1();
    Id3v1Block& block = file.v1();
    if (v.fields.has(TagField::Title))
        block.setTitle(v.title);
    if (v.fields.has(TagField::Artist))
        block.setArtist(v.artist);
    if (v.fields.has(TagField::Album))
        block.setAlbum(v.album);
    if (v.fields.has(TagField::Year))
        block.setYear(v.year);
    if (v.fields.has(TagField::Comment))
        block.setComment(v.comment);
    if (v.fields.has(TagField::Genre))
        block.setGenre(v.genre);
    if (v.fields.has(TagField::Track))
        block.setTrack(v.track);
}

void writeEditorFields(TagFile& file, const V2EditorValues& v)
{
    Id3v2Tag& tag = file.v2();
    if (v.fields.has(TagField::Title))
        tag.setTitle(v.title);
    if (v.fields.has(TagField::Artist))
        tag.setArtist(v.artist);
    if (v.fields.has(TagField::Album))
        tag.setAlbum(v.album);
    if (v.fields.has(TagField::Year))
        tag.setYear(v.year);
    if (v.fields.has(TagField::Comment))
        tag.setComment(v.comment, Id3v2Tag::EmptyComment::RemoveUndescribed);
    if (v.fields.has(TagField::Genre))
        tag.setGenre(v.genre);
    if (v.fields.has(TagField::Track))
        tag.setTrack(v.track);
}

namespace {

// Whether an ID3v1 text already holds what the ID3v2 text becomes when it is
// written into ID3v1 (the same code page, cut to the field's size, with the
// replacements of the ID3v1 writer): the ID3v1 text is then the lossy copy
// of the ID3v2 text, and copying it back would only lose characters.
bool v1HoldsV2Text(const Id3v1Block& block, const structID3v11& v1, const structID3v2x& v2, TagField field)
{
    Id3v1Block scratch = block.hasTag() ? block : Id3v1Block::empty();
    structID3v11 written;
    switch (field) {
    case TagField::Title:
        scratch.setTitle(v2.title);
        scratch.toRecord(written);
        return written.title == v1.title;
    case TagField::Artist:
        scratch.setArtist(v2.artist);
        scratch.toRecord(written);
        return written.artist == v1.artist;
    case TagField::Album:
        scratch.setAlbum(v2.album);
        scratch.toRecord(written);
        return written.album == v1.album;
    case TagField::Year:
        scratch.setYear(v2.year);
        scratch.toRecord(written);
        return written.year == v1.year;
    case TagField::Comment:
        scratch.setComment(v2.comment);
        scratch.toRecord(written);
        return written.comment == v1.comment;
    case TagField::Track:
        scratch.setTrack(text::leadingInt(v2.track.toQString()));
        scratch.toRecord(written);
        return !v2.track.isEmpty() && written.track == v1.track;
    case TagField::Genre: {
        const int index = GenreIndex(v2.genre);
        return index >= 0 && GenreName(index) == v1.genre.toQString();
    }
    }
    return false;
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
    auto copies = [&](TagField field) { return fields.has(field) && !v1HoldsV2Text(block, s, shown, field); };
    if (copies(TagField::Title))
        tag.setTitle(s.title);
    if (copies(TagField::Artist))
        tag.setArtist(s.artist);
    if (copies(TagField::Album))
        tag.setAlbum(s.album);
    if (copies(TagField::Year))
        tag.setYear(s.year);
    if (copies(TagField::Comment))
        tag.setComment(s.comment, Id3v2Tag::EmptyComment::RemoveAll);
    if (copies(TagField::Track))
        tag.setTrack(s.track);
    if (copies(TagField::Genre))
        tag.setGenre(s.genre);
}

void copyV2ToV1(TagFile& file, const structID3v2x& s, const FieldSet& fields)
{
    file.ensureV1();
    Id3v1Block& block = file.v1();
    if (fields.has(TagField::Title))
        block.setTitle(s.title);
    if (fields.has(TagField::Artist))
        block.setArtist(s.artist);
    if (fields.has(TagField::Album))
        block.setAlbum(s.album);
    if (fields.has(TagField::Year))
        block.setYear(s.year);
    if (fields.has(TagField::Comment))
        block.setComment(s.comment);
    if (fields.has(TagField::Track))
        block.setTrack(text::leadingInt(s.track.toQString()));
    if (fields.has(TagField::Genre))
        block.setGenre(GenreIndex(s.genre));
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
    struct Pair {
        const RowText& one;
        const RowText& two;
        void (Id3v1Block::*toV1)(const QString&);
        void (Id3v2Tag::*toV2)(const QString&);
    };
    const Pair pairs[] = {
        { v1.title, v2.title, &Id3v1Block::setTitle, &Id3v2Tag::setTitle },
        { v1.artist, v2.artist, &Id3v1Block::setArtist, &Id3v2Tag::setArtist },
        { v1.album, v2.album, &Id3v1Block::setAlbum, &Id3v2Tag::setAlbum },
    };
    for (const Pair& p : pairs) {
        if (p.one.isEmpty() && !p.two.isEmpty())
            (block.*p.toV1)(p.two);
        else if (!p.one.isEmpty() && p.two.isEmpty())
            (tag.*p.toV2)(p.one);
    }
    if (v1.year.isEmpty() && !v2.year.isEmpty())
        block.setYear(v2.year);
    else if (!v1.year.isEmpty() && v2.year.isEmpty())
        tag.setYear(v1.year);
    if (v1.comment.isEmpty() && !v2.comment.isEmpty())
        block.setComment(v2.comment);
    else if (!v1.comment.isEmpty() && v2.comment.isEmpty())
        tag.setComment(v1.comment);

    // "Other" is no genre on either side.
    const QString other = GenreName(kGenreOther);
    if (v1.genre == other && v2.genre != other)
        block.setGenre(GenreIndex(v2.genre));
    else if (v1.genre != other && (v2.genre == other || v2.genre.isEmpty()))
        tag.setGenre(v1.genre);

    const int n1 = text::leadingInt(v1.track.toQString());
    const int n2 = text::leadingInt(v2.track.toQString());
    if (n1 != 0 && n2 == 0)
        tag.setTrack(v1.track);
    else if (n1 == 0 && n2 != 0)
        block.setTrack(n2);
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
    if (f == QLatin1String("jpg") || f == QLatin1String("jpeg") || f == QLatin1String("jpe") || f == QLatin1String("pjpeg"))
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
