/*
 * Builds the bytes of MP3 test data in memory: MPEG audio frames, frames that carry a frame count,
 * and ID3 tags. A frame starts as a zeroed array of the computed length that receives the header;
 * xingFrame and vbriFrame then overwrite parts of its payload in place, so the length stays the
 * same. A bitrate or sample rate that the tables lack, or a size too small for its content, ends
 * in std::invalid_argument. Nothing is kept between calls, so equal input gives equal bytes.
 */
#include "support/Mp3Fixtures.h"

#include <stdexcept>

namespace zr::test {

namespace {

// Indexed by version row, layer - 1 and the four bitrate bits. Columns 0 and 15 hold 0 because
// they name no fixed bitrate.
const int kBitrates[2][3][16] = {
    // MPEG 2 and 2.5: Layer I, Layer II, Layer III
    { { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0 },
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 },
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 } },
    // MPEG 1
    { { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0 },
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 },
        { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 } },
};

// Indexed directly by the version bits; the value 1 is reserved, so its row has no usable rate.
const int kRates[4][3] = {
    { 11025, 12000, 8000 },               // MPEG 2.5
    { 0, 0, 0 }, { 22050, 24000, 16000 }, // MPEG 2
    { 44100, 48000, 32000 },              // MPEG 1
};

// The layer must be 1 to 3, as layer - 1 is a table index. 128 kbps in MPEG 1 gives 9 for Layer
// III but 8 for Layer II.
int bitrateIndex(const MpegFrameLayout& s)
{
    const int row = s.versionBits == 3 ? 1 : 0;
    for (int i = 1; i < 15; ++i)
        if (kBitrates[row][s.layer - 1][i] == s.bitrateKbps)
            return i;
    throw std::invalid_argument("bitrate not valid for this version and layer");
}

int rateIndex(const MpegFrameLayout& s)
{
    for (int i = 0; i < 3; ++i)
        if (kRates[s.versionBits][i] == s.sampleRate)
            return i;
    throw std::invalid_argument("sample rate not valid for this version");
}

} // namespace

std::uint32_t mpegHeader(const MpegFrameLayout& s)
{
    // The eleven sync bits come first. The default layout ends as 0xFFFB9000: version 3, layer
    // field 1, no CRC, bitrate index 9, rate index 0.
    std::uint32_t h = 0xFFE00000u;
    h |= std::uint32_t(s.versionBits & 3) << 19;
    h |= std::uint32_t(4 - s.layer) << 17;
    // The bit is inverted: set means that no CRC is present.
    h |= std::uint32_t(s.crc ? 0 : 1) << 16;
    h |= std::uint32_t(bitrateIndex(s)) << 12;
    h |= std::uint32_t(rateIndex(s)) << 10;
    h |= std::uint32_t(s.padding ? 1 : 0) << 9;
    h |= std::uint32_t(s.channelMode & 3) << 6;
    h |= std::uint32_t(s.copyright ? 1 : 0) << 3;
    h |= std::uint32_t(s.original ? 1 : 0) << 2;
    h |= std::uint32_t(s.emphasis & 3);
    return h;
}

int mpegFrameLength(const MpegFrameLayout& s)
{
    const long long br = (long long)s.bitrateKbps * 1000;
    const int pad = s.padding ? 1 : 0;
    if (s.layer == 1)
        return int((12 * br / s.sampleRate + pad) * 4);
    // These frames hold half as many samples as in MPEG 1, hence 72 instead of 144.
    if (s.layer == 3 && s.versionBits != 3)
        return int(72 * br / s.sampleRate + pad);
    // 128 kbps at 44100 Hz gives 417 bytes, or 418 with padding.
    return int(144 * br / s.sampleRate + pad);
}

QByteArray mpegFrame(const MpegFrameLayout& spec)
{
    QByteArray frame(mpegFrameLength(spec), '\0');
    const std::uint32_t h = mpegHeader(spec);
    frame[0] = char(h >> 24);
    frame[1] = char(h >> 16);
    frame[2] = char(h >> 8);
    frame[3] = char(h);
    return frame;
}

QByteArray mpegStream(const MpegFrameLayout& spec, int count)
{
    const QByteArray frame = mpegFrame(spec);
    QByteArray out;
    out.reserve(frame.size() * count);
    for (int i = 0; i < count; ++i)
        out += frame;
    return out;
}

int mpegSideInfoSize(const MpegFrameLayout& s)
{
    const bool mono = s.channelMode == 3;
    if (s.versionBits == 3)
        return mono ? 17 : 32;
    return mono ? 9 : 17;
}

namespace {

void putBigEndian(QByteArray& b, int offset, std::uint32_t value, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        b[offset + i] = char(value >> (8 * (bytes - 1 - i)));
}

void putSyncsafe(QByteArray& b, int offset, std::uint32_t value)
{
    // Seven bits go into each byte and the top bit stays clear: 257 becomes 00 00 02 01.
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((value >> (7 * (3 - i))) & 0x7F);
}

} // namespace

QByteArray xingFrame(const MpegFrameLayout& spec, std::uint32_t frameCount)
{
    QByteArray frame = mpegFrame(spec);
    const int at = 4 + mpegSideInfoSize(spec);
    // Name, flags and count take four bytes each; a stereo MPEG 1 frame needs 36 + 12 = 48.
    if (frame.size() < at + 12)
        throw std::invalid_argument("frame too short for a Xing header");
    frame.replace(at, 4, "Xing");
    putBigEndian(frame, at + 4, 1);
    putBigEndian(frame, at + 8, frameCount);
    return frame;
}

QByteArray vbriFrame(const MpegFrameLayout& spec, std::uint32_t frameCount)
{
    QByteArray frame = mpegFrame(spec);
    const int at = 4 + 32;
    if (frame.size() < at + 18)
        throw std::invalid_argument("frame too short for a VBRI header");
    frame.replace(at, 4, "VBRI");
    putBigEndian(frame, at + 4, 1, 2); // version
    putBigEndian(frame, at + 14, frameCount);
    return frame;
}

QByteArray id3v2EmptyTag(int totalSize, bool v24Footer)
{
    const int footer = v24Footer ? 10 : 0;
    if (totalSize < 10 + footer)
        throw std::invalid_argument("tag too short");
    QByteArray tag(totalSize, '\0');
    tag.replace(0, 3, "ID3");
    tag[3] = char(v24Footer ? 4 : 3);
    tag[5] = char(v24Footer ? 0x10 : 0);
    // The stored size leaves out header and footer, so a 20-byte tag with a footer stores 0.
    putSyncsafe(tag, 6, std::uint32_t(totalSize - 10 - footer));
    if (v24Footer) {
        // The footer repeats the version, flags and size of the header under the reversed name.
        tag.replace(totalSize - 10, 3, "3DI");
        tag[totalSize - 7] = 4;
        tag[totalSize - 5] = 0x10;
        putSyncsafe(tag, totalSize - 4, std::uint32_t(totalSize - 20));
    }
    return tag;
}

QByteArray id3v1Block(const Id3v1Layout& s)
{
    QByteArray b(128, '\0');
    b.replace(0, 3, "TAG");
    // Longer text is cut; shorter text keeps the zero bytes already there.
    auto put = [&](int offset, const QByteArray& text, int size) {
        for (int i = 0; i < size && i < text.size(); ++i)
            b[offset + i] = text[i];
    };
    put(3, s.title, 30);
    put(33, s.artist, 30);
    put(63, s.album, 30);
    put(93, s.year, 4);
    if (s.v11) {
        put(97, s.comment, 28);
        b[125] = 0;
        b[126] = char(s.track & 0xFF);
    } else {
        put(97, s.comment, 30);
    }
    b[127] = char(s.genre & 0xFF);
    return b;
}

QByteArray id3v1Titled(const QByteArray& title)
{
    Id3v1Layout s;
    s.title = title;
    return id3v1Block(s);
}

} // namespace zr::test
