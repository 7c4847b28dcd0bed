#include "commands/TagFieldWriters.h"

#include "platform/Strings.h"
#include "tags/Genres.h"
#include "tags/Id3v1.h"
#include "tags/Id3v2Tag.h"

namespace zr {

void V1FieldWriter::setTitle(const QString& text)
{
    m_block.setTitle(text);
}

void V1FieldWriter::setArtist(const QString& text)
{
    m_block.setArtist(text);
}

void V1FieldWriter::setAlbum(const QString& text)
{
    m_block.setAlbum(text);
}

void V1FieldWriter::setYear(const QString& text)
{
    m_block.setYear(text);
}

void V1FieldWriter::setComment(const QString& text)
{
    m_block.setComment(text);
}

void V1FieldWriter::setTrack(const QString& text)
{
    m_block.setTrack(text::leadingInt(text));
}

void V1FieldWriter::setGenre(const QString& text)
{
    m_block.setGenre(GenreIndex(text));
}

void V2FieldWriter::setTitle(const QString& text)
{
    m_tag.setTitle(text);
}

void V2FieldWriter::setArtist(const QString& text)
{
    m_tag.setArtist(text);
}

void V2FieldWriter::setAlbum(const QString& text)
{
    m_tag.setAlbum(text);
}

void V2FieldWriter::setYear(const QString& text)
{
    m_tag.setYear(text);
}

void V2FieldWriter::setComment(const QString& text)
{
    m_tag.setComment(text);
}

void V2FieldWriter::setTrack(const QString& text)
{
    m_tag.setTrack(text);
}

void V2FieldWriter::setGenre(const QString& text)
{
    m_tag.setGenre(text);
}

} // namespace zr
