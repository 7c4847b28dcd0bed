#pragma once

#include <QString>

namespace zr {

enum class TagVersion { Id3v1, Id3v2 };

// Where the format engines hand the fields they decided to write. The tag
// layer implements it once per tag version over its in-memory tag editors;
// the engines decide what to write (and what to leave alone), the writer
// only sets the field. The caller saves the file once after all calls, so a
// failure leaves the file as it was.
class TagFieldWriter {
public:
    virtual ~TagFieldWriter() = default;

    // An empty text clears the field (the engines call this with an empty
    // text only for ID3v1.1).
    virtual void setTitle(const QString& text) = 0;
    virtual void setArtist(const QString& text) = 0;
    virtual void setAlbum(const QString& text) = 0;
    virtual void setYear(const QString& text) = 0;
    virtual void setComment(const QString& text) = 0;
    // ID3v1.1: a track number from "1" to "255". ID3v2.x: the track text as
    // it stands ("07", "3/12").
    virtual void setTrack(const QString& text) = 0;
    // ID3v1.1: a name of the genre list (GenreIndex finds it). ID3v2.x: the
    // genre text.
    virtual void setGenre(const QString& text) = 0;
};

} // namespace zr
