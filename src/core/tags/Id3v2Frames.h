#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdint>

namespace zr {

// One ID3v2 frame in version 2.3 layout: its four-character id, its two flag
// bytes and its body. Bodies are stored decompressed and resynchronised;
// only frames that cannot be read (encrypted ones, and compressed ones whose
// data does not inflate) keep their bytes and flags as stored: opaque frames,
// written back as they are.
struct Id3v2Frame {
    QByteArray id;
    std::uint16_t flags = 0;
    QByteArray data;

    // For a frame read from a 2.4 tag: the index of the 2.4 frame it was
    // converted from (Id3v2TagImage::originals); -1 for every other frame.
    int origin = -1;

    static constexpr std::uint16_t kEncrypted23 = 0x0040;
    static constexpr std::uint16_t kCompressed23 = 0x0080;
    bool isOpaque() const { return (flags & (kEncrypted23 | kCompressed23)) != 0; }
    bool operator==(const Id3v2Frame& o) const { return id == o.id && flags == o.flags && data == o.data; }
};

// The leading ID3v2 tag of a file, brought to version 2.3: every frame of a
// 2.3 or 2.4 tag is kept (2.4-only frames unchanged, texts in UTF-8 turned
// into UTF-16); frames that cannot be trusted (sizes past the tag, bad
// compressed data, zero size) are left out and named in `problems`.
struct Id3v2TagImage {
    int majorVersion = 0;        // 2, 3 or 4; 0 when the file has no tag
    std::int64_t regionSize = 0; // bytes the tag occupies at the start of the file
    QList<Id3v2Frame> frames;
    QStringList problems;
    // Frames the reading could not keep (a frame past the end of the tag,
    // frames behind an extended header that cannot be passed, frames of a
    // kind that cannot be converted): a tag written from this reading would
    // lose them. Bytes that are not a frame and empty frames do not count.
    int framesLeftOut = 0;
    // A 2.4 tag's frames as read, in 2.4 layout (payload decoded, format
    // flags only for grouping; opaque frames as stored), and how many frames
    // of `frames` each became: a frame whose parts are all still there is
    // written back to 2.4 as it was read.
    QList<Id3v2Frame> originals;
    QList<int> originParts;

    bool hasTag() const { return majorVersion != 0; }

    // Frames with this id, in tag order.
    QList<int> indicesOf(const char* id) const;
    bool contains(const char* id) const;
    void removeAll(const char* id);
};

namespace id3v2 {

inline constexpr int kHeaderSize = 10;

// The size of a tag from its 10 header bytes, header and footer included;
// 0 when the bytes are not an ID3v2 header.
std::int64_t tagSizeFromHeader(const unsigned char* header, std::int64_t available);

// How the frame sizes of a 2.4 tag are read: told apart from the frame
// headers (Detect: old iTunes versions wrote plain 32-bit sizes), or as
// given, for a tag whose sizes were already told apart.
enum class FrameSizes { Detect, Syncsafe, Plain };

// Parses a whole tag region (header included). Never throws: malformed parts
// are left out and reported in `problems`.
Id3v2TagImage parse(const QByteArray& region, FrameSizes sizes = FrameSizes::Detect);

// The 2.3 bytes of the frames (no header, no padding).
QByteArray serializeFrames(const QList<Id3v2Frame>& frames);

// A complete 2.3 tag of the frames followed by `padding` zero bytes.
QByteArray renderTag(const QList<Id3v2Frame>& frames, std::int64_t padding);

// A complete 2.4 tag (no padding) of an image: every frame read from a 2.4
// tag whose parts are all unchanged is written as it was read; the others
// are converted from 2.3 (TYER, TDAT and TIME become one TDRC, dated
// `fullDate` when that is the date of the new TYER; TORY becomes TDOR, IPLS
// TIPL). Frame sizes are syncsafe.
QByteArray renderTag24(const Id3v2TagImage& image, const QString& fullDate);

// The frames with every IPLS merged into the first (2.3 allows one list of
// involved people; a 2.4 TIPL and TMCL each became one).
QList<Id3v2Frame> withOneInvolvedPeopleList(const QList<Id3v2Frame>& frames);

// The ids of the frames of a rendered 2.3 or 2.4 tag, in order (frame
// headers only; the walk stops at padding or at bytes that are no frame).
QList<QByteArray> frameIds(const QByteArray& tag);

// Removes unsynchronisation (every 0xFF 0x00 becomes 0xFF).
QByteArray resynchronise(const QByteArray& data);

std::uint32_t syncsafe(const unsigned char* p);
void putSyncsafe(unsigned char* p, std::uint32_t value);

// Whether four bytes form a valid frame id (A-Z, 0-9).
bool isFrameId(const char* p, int length);

// --- strings of frame bodies ------------------------------------------------
enum Encoding { Latin1 = 0, Utf16 = 1, Utf16Be = 2, Utf8 = 3 };

int terminatorWidth(int encoding);
QByteArray terminator(int encoding);
// The end of a string that starts at `pos` (the index of its terminator, or
// data.size() when it has none).
qsizetype stringEnd(const QByteArray& data, qsizetype pos, int encoding);
// One string without its terminator. UTF-16 follows its byte-order mark
// (little endian without one); a lone mark is an empty string.
QString decodeString(const QByteArray& raw, int encoding);
// The NUL-separated strings from `pos` on; a trailing terminator starts no
// further string.
QStringList splitStrings(const QByteArray& data, qsizetype pos, int encoding);
// UTF-16 little endian after a byte-order mark.
QByteArray encodeUtf16(const QString& text);

} // namespace id3v2

} // namespace zr
