#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdint>

namespace zr {

// One ID3v2 frame in version 2.3 layout: its four-character id, its two flag
// bytes and its body. Bodies are stored decompressed and resynchronised;
// only encrypted frames (which cannot be read) keep their bytes and flags as
// stored.
struct Id3v2Frame {
    QByteArray id;
    std::uint16_t flags = 0;
    QByteArray data;

    static constexpr std::uint16_t kEncrypted23 = 0x0040;
    bool isEncrypted() const { return (flags & kEncrypted23) != 0; }
    bool operator==(const Id3v2Frame&) const = default;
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

// Parses a whole tag region (header included). Never throws: malformed parts
// are left out and reported in `problems`.
Id3v2TagImage parse(const QByteArray& region);

// The 2.3 bytes of the frames (no header, no padding).
QByteArray serializeFrames(const QList<Id3v2Frame>& frames);

// A complete 2.3 tag of the frames followed by `padding` zero bytes.
QByteArray renderTag(const QList<Id3v2Frame>& frames, std::int64_t padding);

// Removes unsynchronisation (every 0xFF 0x00 becomes 0xFF).
QByteArray resynchronise(const QByteArray& data);

std::uint32_t syncsafe(const unsigned char* p);
void putSyncsafe(unsigned char* p, std::uint32_t value);

// Whether four bytes form a valid frame id (A-Z, 0-9).
bool isFrameId(const char* p, int length);

} // namespace id3v2

} // namespace zr
