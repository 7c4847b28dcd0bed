#pragma once

#include "tags/Id3v2Frames.h"
#include "tags/Records.h"
#include "tags/TagFields.h"

#include <QString>
#include <optional>

namespace zr {

// The leading ID3v2 tag of a file as a list of frames, read and changed
// with the field rules of the program. Frames the program does not touch
// keep their bytes; new frames are made by id3lib.
class Id3v2Tag {
public:
    Id3v2Tag() = default;
    // Parses a tag region (header included); a 2.2 tag is brought to 2.3.
    static Id3v2Tag fromRegion(const QByteArray& region, id3v2::FrameSizes sizes = id3v2::FrameSizes::Detect);

    bool hadTag() const { return m_image.hasTag(); }
    int majorVersion() const { return m_image.majorVersion; }
    std::int64_t regionSize() const { return m_image.regionSize; }
    const QList<Id3v2Frame>& frames() const { return m_image.frames; }
    const QStringList& problems() const { return m_image.problems; }
    bool isModified() const { return m_modified; }
    // Frames the reading could not keep (see Id3v2TagImage::framesLeftOut).
    int framesLeftOut() const { return m_image.framesLeftOut; }
    // The ids of the frames the tag held when read that a rendering of it
    // (render()) no longer holds, although no change touched their field:
    // empty when nothing would be lost. A year, date and time count as one
    // fact, and so do the lists of involved people, whatever the version
    // shapes them into.
    QList<QByteArray> framesLostIn(const QByteArray& rendered) const;

    // The version this tag is written in when `wanted` is asked for: 0
    // keeps the tag's version (2.4 stays 2.4; 2.2, 2.3 and new tags are
    // written as 2.3), 3 or 4 writes that version. Any other value counts
    // as 0 ("ID3v2Version").
    int versionToWrite(int wanted) const;
    // The whole tag as written in versionToWrite(wanted) (header and
    // frames, no padding); empty when it has no frame.
    QByteArray render(int wanted) const;

    // The seven texts and the three flags of the row; `lyricsElsewhere`
    // tells whether a Lyrics3 tag holds lyrics.
    void readRow(structID3v2x& out, bool lyricsElsewhere) const;

    // Whether a region's header is that of a plain ID3v2.3 tag: version 3,
    // no header flags (no unsynchronisation, no extended header), and the
    // whole tag in the region. Only such tags can take readPlainRow.
    static bool hasPlainHeader(const QByteArray& region);
    // The row of a plain ID3v2.3 tag straight from its bytes, without the
    // frame list: only the frames the row shows are looked at, and none is
    // copied. Gives exactly what fromRegion(region).readRow(...) gives, or
    // returns false (and leaves `out` alone) when the tag is anything but
    // plain: a frame with format flags (compressed, encrypted, grouped), a
    // frame of 0 or 1 bytes, a frame past the end or bytes that are not a frame, so
    // whenever the full reading would report a problem.
    static bool readPlainRow(const QByteArray& region, structID3v2x& out, bool lyricsElsewhere);
    // Whether readRow looks at frames of this id (four characters); it
    // looks at no other.
    static bool isRowFrame(const char* id);
    // Whether an APIC body (in 2.3 layout, or as a 2.4 tag holds it) has
    // picture data after its encoding, MIME type, picture type and
    // description: what readRow counts as a picture. A body cut short that
    // already shows data shows it whole too.
    static bool pictureHasData(const QByteArray& body);

    QString lyrics() const; // the first unsynchronised lyrics, empty when none
    bool hasLyrics() const;

    struct Picture {
        QString mimeType;
        QString description;
        QByteArray data;
        int type = 0;
    };
    std::optional<Picture> picture(int type) const; // the first picture of that type

    // How an empty comment is written.
    enum class EmptyComment {
        RemoveUndescribed, // only comments with an empty description go
        RemoveAll,         // every comment goes
    };

    // The field write rule: a text replaces every frame of its field; an
    // empty text removes them. The year and the comment follow setYear and
    // setComment; the artist is the lead artist (TPE1) only, the track and
    // genre are the text as it is ("3/12" stays "3/12", no genre-list
    // lookup).
    void set(TagField field, const QString& text, EmptyComment empty = EmptyComment::RemoveUndescribed);
    void setTitle(const QString& text) { set(TagField::Title, text); }
    void setArtist(const QString& text) { set(TagField::Artist, text); }
    void setAlbum(const QString& text) { set(TagField::Album, text); }
    // A year ("2004") or a date ("2004-05-06", "2004-05-06T12:30"): the
    // year goes to TYER, day and month to TDAT, the time to TIME; a date or
    // time of another year is removed. Any other text, and a date or time
    // that does not exist ("2024-13-45", "2023-02-29", "T24:00"), changes
    // nothing and gives false.
    bool setYear(const QString& text);
    static bool isYearText(const QString& text);
    // The year of a TDRC timestamp: its first four characters when they are
    // digits, else nothing.
    static QString yearOfTimestamp(const QString& stamp);
    // The date last given to setYear, in full (for a 2.4 TDRC).
    const QString& writtenDate() const { return m_writtenDate; }
    // The comment shown (see commentIndex) is replaced, keeping its language
    // and description, or a comment is added (language of the tag's other
    // comments, else "eng"). An empty text removes the comment shown and
    // those without a description, or with RemoveAll every comment but the
    // data comments of iTunes.
    void setComment(const QString& text, EmptyComment empty = EmptyComment::RemoveUndescribed);
    void setTrack(const QString& text) { set(TagField::Track, text); }
    void setGenre(const QString& text) { set(TagField::Genre, text); }

    // A text replaces all unsynchronised lyrics (the language of the old
    // lyrics, else "eng"; no description); an empty text removes them.
    void setLyrics(const QString& text);
    void removeAllLyrics();

    // A picture frame of `type` (APIC). A batch makes it once and hands
    // the same frame to every file: its bytes are shared, not copied.
    static Id3v2Frame pictureFrame(
        const QByteArray& data, const QString& mimeType, int type, const QString& description);
    // Replaces the pictures of `type` by `picture` (made by pictureFrame).
    void addPicture(const Id3v2Frame& picture, int type);
    void addPicture(const QByteArray& data, const QString& mimeType, int type, const QString& description)
    {
        addPicture(pictureFrame(data, mimeType, type, description), type);
    }
    int removeAllPictures();
    bool removeFirstPicture(int type);

private:
    // The comment frame shown and written: the first without a description,
    // else the first that is not a data comment of iTunes or a copy of the
    // ID3v1 comment; for showing, such a copy when nothing else is there.
    // -1 when there is none.
    int commentIndex(bool forWriting) const;
    void removeFrames(std::initializer_list<const char*> ids, int* firstIndex = nullptr);
    void insertFrames(const QList<Id3v2Frame>& frames, int at);
    void replaceWithText(std::initializer_list<const char*> removeIds, const char* id, const QString& text);
    // Notes that a change touched the frames of this id.
    void touch(const QByteArray& id);

    Id3v2TagImage m_image;
    QList<Id3v2Frame> m_readFrames; // the frames as read (shared, not copied)
    QList<QByteArray> m_touched;    // kinds of frames a change touched
    bool m_modified = false;
    QString m_writtenDate;
};

} // namespace zr
