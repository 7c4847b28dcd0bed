#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// Builders for ID3v2 tags (2.2, 2.3, 2.4) and the tags found at the end of
// MP3 files, byte for byte as other programs write them.
namespace zr::test {

enum TextEncoding { Latin1 = 0, Utf16 = 1, Utf16Be = 2, Utf8 = 3 };

// A string in an encoding (UTF-16 with a little-endian byte-order mark).
QByteArray encodeText(const QString& text, int encoding);
QByteArray terminator(int encoding);

// Frame bodies.
QByteArray textBody(const QString& text, int encoding = Latin1);
QByteArray textBodyRaw(const QByteArray& latin1Bytes); // encoding 0 with bytes as given
QByteArray commentBody(
    const QString& text, const QString& description = {}, const QByteArray& language = "eng", int encoding = Latin1);
QByteArray lyricsBody(
    const QString& text, const QString& description = {}, const QByteArray& language = "eng", int encoding = Latin1);
QByteArray pictureBody(const QByteArray& data, const QByteArray& mimeType = "image/jpeg", int type = 3,
    const QString& description = {}, int encoding = Latin1);
QByteArray txxxBody(const QString& description, const QString& value, int encoding = Latin1);

struct FrameLayout {
    QByteArray id; // 4 characters (3 for version 2.2)
    QByteArray body;
    std::uint16_t flags = 0; // as written in the header (2.3 or 2.4 layout)
    // Overrides the size written in the header (-1: the body size).
    std::int64_t declaredSize = -1;
};

struct Id3v2Layout {
    int version = 3; // 2, 3 or 4
    QList<FrameLayout> frames;
    int padding = 0;
    bool unsynchronise = false; // tag-level unsynchronisation
    bool extendedHeader = false;
    bool footer = false;            // 2.4 only
    std::int64_t declaredSize = -1; // overrides the header's size field
};

QByteArray id3v2Tag(const Id3v2Layout& spec);

// Applies unsynchronisation (0xFF followed by 0x00 or by 0xE0..0xFF gets a 0x00).
QByteArray unsynchronise(const QByteArray& data);

// A 2.3 compressed frame body: 4-byte decompressed size, then zlib data.
QByteArray compressedBody23(const QByteArray& body);

// A Lyrics3 v2 tag (with an IND and a LYR field).
QByteArray lyrics3v2(const QByteArray& lyrics);
// A Lyrics3 v1 tag.
QByteArray lyrics3v1(const QByteArray& lyrics);
// An APE v2 tag with a header and one item.
QByteArray apeTag(const QByteArray& key, const QByteArray& value);

// A MusicMatch tag as MusicMatch Jukebox writes it. Its data offsets are
// file offsets: `writtenAt` is where the tag's first byte was when written.
struct MusicMatchLayout {
    std::int64_t writtenAt = 0;
    bool header = true;          // the optional 256-byte header
    QByteArray version = "3.00"; // 4 characters
    int metadataSize = 7868;     // 7868 up to 3.00; 7936, 8004 or 8132 later
    QByteArray image;            // with the extension "jpg " when not empty
};
QByteArray musicMatchTag(const MusicMatchLayout& spec);

// A whole MP3 file: leading tag, junk, `frames` MPEG frames, appended tags,
// ID3v1 block.
struct Mp3Layout {
    QByteArray leading; // an ID3v2 tag or anything
    QByteArray junk;    // bytes between the tag and the first frame
    int frames = 20;
    int versionBits = 3, layer = 3, bitrateKbps = 128, sampleRate = 44100;
    QByteArray appended; // Lyrics3, APE ...
    QByteArray id3v1;    // a 128-byte block or nothing
};
QByteArray mp3File(const Mp3Layout& spec);

} // namespace zr::test
