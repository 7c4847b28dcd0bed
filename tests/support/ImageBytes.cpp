/*
 * Makes the smallest images that tests need, written field by field instead of being read from
 * files. Number helpers for both byte orders build the TIFF, ICO and PNG headers, and fixed byte
 * strings supply the rest. The JPEG and PNG builders take the caller's bytes as image data without
 * encoding them, so they suit code that walks the structure, not code that decodes pixels.
 */
#include "support/ImageBytes.h"

namespace zr::test {

namespace {

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

// The length covers the data alone, and the CRC field is filled with zeros.
QByteArray chunk(const char* type, const QByteArray& data)
{
    return be32(quint32(data.size())) + QByteArray(type, 4) + data + QByteArray(4, '\0');
}

QByteArray le16(quint32 v)
{
    QByteArray b(2, '\0');
    b[0] = char(v);
    b[1] = char(v >> 8);
    return b;
}

QByteArray le32(quint32 v)
{
    return le16(v & 0xFFFF) + le16(v >> 16);
}

} // namespace

QByteArray tiny16x16Tiff(bool bigEndian, bool directoryFirst)
{
    auto u16 = [&](quint32 v) { return bigEndian ? be32(v).right(2) : le16(v); };
    auto u32 = [&](quint32 v) { return bigEndian ? be32(v) : le32(v); };
    QByteArray pixels(256, '\0');
    for (int i = 0; i < pixels.size(); ++i)
        pixels[i] = char(i);
    struct Entry {
        quint32 tag, type, value;
    };
    constexpr quint32 kEntries = 9;
    // An entry count of 2 bytes, nine entries of 12 and a 4-byte link make 114. With the directory
    // first, the pixels start at 8 + 114 = 122; otherwise the directory starts at 8 + 256 = 264.
    constexpr quint32 kDirectorySize = 2 + 12 * kEntries + 4;
    const quint32 directoryAt = directoryFirst ? 8 : 8 + quint32(pixels.size());
    const quint32 pixelsAt = directoryFirst ? 8 + kDirectorySize : 8;
    // TIFF wants the entries in rising order of tag, so a new one has to go in its place.
    const Entry entries[kEntries] = {
        { 256, 3, 16 },                     // ImageWidth
        { 257, 3, 16 },                     // ImageLength
        { 258, 3, 8 },                      // BitsPerSample
        { 259, 3, 1 },                      // Compression: none
        { 262, 3, 1 },                      // PhotometricInterpretation: black is zero
        { 273, 4, pixelsAt },               // StripOffsets
        { 277, 3, 1 },                      // SamplesPerPixel
        { 278, 3, 16 },                     // RowsPerStrip
        { 279, 4, quint32(pixels.size()) }, // StripByteCounts
    };
    QByteArray directory = u16(kEntries);
    for (const Entry& e : entries) {
        directory += u16(e.tag) + u16(e.type) + u32(1);
        // A 16-bit value sits at the start of the 4-byte field in both byte orders: 16 is 00 10 00
        // 00 in big-endian.
        directory += e.type == 3 ? u16(e.value) + QByteArray(2, '\0') : u32(e.value);
    }
    directory += u32(0); // no next directory
    // The length is given because the text holds a zero byte, which would otherwise end it early
    // or be lost.
    QByteArray b = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    b += u32(directoryAt);
    b += directoryFirst ? directory + pixels : pixels + directory;
    return b;
}

QByteArray tinyWebp()
{
    return QByteArray::fromBase64("UklGRhoAAABXRUJQVlA4TA0AAAAvAAAAEAcQERGIiP4HAA==");
}

QByteArray tinyIco()
{
    // BITMAPINFOHEADER: the height counts the colour image and the mask.
    QByteArray bitmap
        = le32(40) + le32(1) + le32(2) + le16(1) + le16(32) + le32(0) + le32(8) + le32(0) + le32(0) + le32(0) + le32(0);
    bitmap += QByteArray("\x20\x40\x80\xFF", 4); // one pixel, BGRA
    bitmap += QByteArray(4, '\0');               // the mask row, padded to 32 bits
    QByteArray b = le16(0) + le16(1) + le16(1);  // reserved, icon, one image
    // The bitmap starts at 22, after the 6-byte file header and this 16-byte entry. Its size is 40
    // + 4 + 4 = 48.
    b += QByteArray("\x01\x01\x00\x00", 4) + le16(1) + le16(32) + le32(quint32(bitmap.size())) + le32(22);
    return b + bitmap;
}

QByteArray structuralJpeg(const QByteArray& scan)
{
    QByteArray b("\xFF\xD8", 2);
    // The segment length 0x10 counts itself but not the marker, which gives 18 bytes in all.
    b += QByteArray("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    b += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    QByteArray data = scan;
    // Each FF byte turns into FE, so the scan differs from the input wherever that had one.
    data.replace("\xFF", 1, "\xFE", 1); // no marker inside the scan
    b += data;
    b += QByteArray("\xFF\xD9", 2);
    return b;
}

QByteArray structuralPng(const QByteArray& data)
{
    QByteArray b("\x89PNG\r\n\x1A\n", 8);
    // One pixel by one, 8 bits per channel, RGB; the 13 bytes are the fixed size of IHDR.
    b += chunk("IHDR", be32(1) + be32(1) + QByteArray("\x08\x02\x00\x00\x00", 5));
    b += chunk("IDAT", data);
    b += chunk("IEND", {});
    return b;
}

} // namespace zr::test
