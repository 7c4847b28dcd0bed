#pragma once

#include "tags/Records.h"
#include "tags/TagFields.h"

#include <QString>
#include <array>
#include <cstdint>

namespace zr {

class File;

// The 128-byte ID3v1 block at the end of an MP3 file, edited in memory with
// the exact effect of the field writers, then written back in one write.
class Id3v1Block {
public:
    static constexpr int kSize = 128;

    Id3v1Block();
    explicit Id3v1Block(const std::array<std::uint8_t, kSize>& bytes);

    bool hasTag() const; // the block starts with "TAG"
    const std::array<std::uint8_t, kSize>& bytes() const { return m_bytes; }

    // "TAG", 125 zero bytes and genre 12 ("Other").
    static Id3v1Block empty();

    // Whether the block is ID3v1.0: the byte before the track byte is not
    // zero, so the comment has 30 bytes and there is no track.
    bool isV10() const { return hasTag() && m_bytes[125] != 0; }

    // The row record of this block (the default record when there is no tag).
    // An ID3v1.0 block gives its 30-byte comment and track "0".
    void toRecord(structID3v11& out) const;

    // Field writes: 30/30/30/4/28 bytes after encoding, zero padded; an empty
    // text clears the field. The comment and track writes zero the byte that
    // marks the block as ID3v1.1, except in an ID3v1.0 block: there the
    // comment keeps its 30 bytes and track 0 (no track) changes nothing.
    // The track is the text's leading number (setTrack), the genre a name of
    // the genre list (setGenre; another name writes nothing). A field
    // without an ID3v1 slot changes nothing.
    void set(TagField field, const QString& text);
    void setTitle(const QString& text) { set(TagField::Title, text); }
    void setArtist(const QString& text) { set(TagField::Artist, text); }
    void setAlbum(const QString& text) { set(TagField::Album, text); }
    void setYear(const QString& text) { set(TagField::Year, text); }
    void setComment(const QString& text);
    void setTrack(int number); // outside 0..255 becomes 0
    bool setGenre(int index);  // -1 writes nothing and returns false
    // Zero-pads every text field after its trimmed text; in an ID3v1.1
    // block a 29-character comment area is cut to 28 characters. The comment
    // of an ID3v1.0 block keeps its 30 bytes.
    void clean();

private:
    void setText(int offset, int size, const QString& text);
    std::array<std::uint8_t, kSize> m_bytes;
};

// ID3v1.1 access by path, with the effects of the original field-by-field
// operations. Each call opens the file once; paths without a ".mp3" ending
// are left alone. Failures raise FileException.
class zaroda3viv {
public:
    static structID3v11 ReadID3v1(const QString& path);
    static void DefaultID3v1Record(structID3v11& rec) { rec.setDefault(); }
    static int CleanID3v1(const QString& path);
    static int AddEmptyID3v1(const QString& path);
    static int WriteTitle(const QString& path, const QString& text);
    static int WriteArtist(const QString& path, const QString& text);
    static int WriteAlbum(const QString& path, const QString& text);
    static int WriteYear(const QString& path, const QString& text);
    static int WriteComment(const QString& path, const QString& text);
    static int WriteTrack(const QString& path, int number);
    static int WriteGenre(const QString& path, int index);
    static int StripID3v1(const QString& path);

    // Reads the block of an open file (a file shorter than 128 bytes raises
    // BadSeek, as the seek to 128 bytes before the end would).
    static Id3v1Block readBlock(const File& file);
};

} // namespace zr
