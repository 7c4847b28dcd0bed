/*
 * Decides whether bytes are a complete picture, and moves pictures between plain files and the
 * ID3v2 tag. A picture being loaded is checked for size first, then its format is taken from its
 * leading bytes, and the check for that format follows its structure to the end without decoding
 * pixels. Those checks rely on the signature having matched already, so they skip it and some read
 * fixed positions without testing the length again. Loading and saving picture files report a
 * FileException as text, while the functions that read from a tag let exceptions pass to the
 * caller.
 */
#include "tags/Pictures.h"

#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "tags/ErrorStatus.h"
#include "tags/TagFile.h"

#include <cstring>
#include <iterator>

namespace zr {

namespace {

// pictureTypeText uses the code as the index, so entry n must hold code n. pictureTypeCode
// compares the texts exactly, so changing one changes what it recognises.
constexpr PictureTypeDef kTypes[kPictureTypeCount] = {
    { 0, "Other" },
    { 1, "32x32 pixels 'file icon' (PNG only)" },
    { 2, "Other file icon" },
    { 3, "Cover (front)" },
    { 4, "Cover (back)" },
    { 5, "Leaflet page" },
    { 6, "Media (e.g. lable side of CD)" },
    { 7, "Lead artist/lead performer/soloist" },
    { 8, "Artist/performer" },
    { 9, "Conductor" },
    { 10, "Band/Orchestra" },
    { 11, "Composer" },
    { 12, "Lyricist/text writer" },
    { 13, "Recording Location" },
    { 14, "During recording" },
    { 15, "During performance" },
    { 16, "Movie/video screen capture" },
    { 17, "A bright coloured fish" },
    { 18, "Illustration" },
    { 19, "Band/artist logotype" },
    { 20, "Publisher/Studio logotype" },
};

struct MimeSuffix {
    const char* mime;
    const char* suffix;
};
// suffixForImageMime lowercases its input before comparing, so the types here must be in lower
// case. "image/jpg" is never returned by imageMimeFromContent, but a caller may pass it.
constexpr MimeSuffix kSuffixes[] = {
    { "image/jpeg", "jpg" },
    { "image/jpg", "jpg" },
    { "image/png", "png" },
    { "image/gif", "gif" },
    { "image/bmp", "bmp" },
    { "image/webp", "webp" },
    { "image/tiff", "tif" },
    { "image/x-icon", "ico" },
};

// The length is passed in because some signatures contain zero bytes, where a C string would end.
// Input that is too short gives false before anything is compared.
bool startsWith(const QByteArray& b, const char* magic, qsizetype n, qsizetype at = 0)
{
    return b.size() >= at + n && std::memcmp(b.constData() + at, magic, std::size_t(n)) == 0;
}

// The caller must make sure that four bytes exist at `at`. They are read as unsigned, so a byte
// above 0x7F does not spread its sign into the higher bits.
quint32 bigEndian32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// A JPEG is whole when its segments up to the start of the scan are all
// there and an end marker follows the scan; bytes after the end marker
// (some cameras append their own data) do not matter.
bool jpegComplete(const QByteArray& b)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData());
    const qsizetype n = b.size();
    // The two bytes of the start marker were matched by imageMimeFromContent.
    qsizetype pos = 2;
    while (true) {
        while (pos < n && p[pos] == 0xFF && pos + 1 < n && p[pos + 1] == 0xFF)
            ++pos; // fill bytes
        if (pos + 4 > n || p[pos] != 0xFF)
            return false;
        const uchar marker = p[pos + 1];
        if (marker == 0xD9)
            return true; // an image without a scan, but whole
        // These markers stand alone: no length follows them, so reading one would take the next
        // marker for a size.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker: FF E0 00 10 gives 16, and the
        // next marker is 18 bytes further on. A value below 2 cannot even cover the length field.
        const qsizetype length = (qsizetype(p[pos + 2]) << 8) | p[pos + 3];
        if (length < 2 || pos + 2 + length > n)
            return false;
        pos += 2 + length;
        // The position is already past the scan header, so the search below starts in the coded
        // data. There a data byte of 0xFF is followed by 0x00 and is not mistaken for an end
        // marker.
        if (marker == 0xDA)
            break;
    }
    // The scan data: the end marker is the first 0xFF 0xD9 after it.
    for (qsizetype i = pos; i + 1 < n; ++i)
        if (p[i] == 0xFF && p[i + 1] == 0xD9)
            return true;
    return false;
}

// A PNG is whole when its chunks lead, each within the bytes, to IEND.
bool pngComplete(const QByteArray& b)
{
    qsizetype pos = 8;
    // Twelve bytes are the smallest chunk: length, type and checksum of four bytes each, with no
    // data.
    while (pos + 12 <= b.size()) {
        const quint32 length = bigEndian32(b, pos);
        if (length > quint32(b.size()))
            return false;
        // A first chunk of 13 data bytes at position 8 ends at 8 + 12 + 13 = 33. The checksum is
        // counted but not verified.
        const qsizetype end = pos + 12 + qsizetype(length);
        if (end > b.size())
            return false;
        if (startsWith(b, "IEND", 4, pos + 4))
            return true;
        pos = end;
    }
    return false;
}

// A GIF ends with its trailer byte (zero bytes after it are padding).
bool gifComplete(const QByteArray& b)
{
    // The first 13 bytes are the header and screen descriptor, so the trailer has to come after
    // index 12. Only the last byte that is not zero is looked at; the blocks before it are not
    // walked.
    qsizetype last = b.size() - 1;
    while (last > 12 && b[last] == 0)
        --last;
    return last > 12 && uchar(b[last]) == 0x3B;
}

// A BMP holds at least the size its header gives (0: not given).
bool bmpComplete(const QByteArray& b)
{
    if (b.size() < 26)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(b.constData());
    // The size is stored with its lowest byte first, right after the two signature bytes.
    const quint32 declared = quint32(p[2]) | (quint32(p[3]) << 8) | (quint32(p[4]) << 16) | (quint32(p[5]) << 24);
    return declared == 0 || qint64(declared) <= qint64(b.size());
}

quint32 littleEndian32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

quint16 littleEndian16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint16(p[0] | (p[1] << 8));
}

// A WebP is whole when the RIFF container holds the size it declares and its
// chunks, each within it, include the image data (a still image's VP8 or
// VP8L chunk, or an animation's frames).
bool webpComplete(const QByteArray& b)
{
    if (b.size() < 20)
        return false;
    // The RIFF size leaves out the first eight bytes, so a declared 12 means the container ends at
    // byte 20. Bytes after that end are ignored.
    const qint64 end = 8 + qint64(littleEndian32(b, 4));
    if (end < 20 || end > b.size())
        return false;
    bool image = false;
    qint64 pos = 12;
    while (pos + 8 <= end) {
        const qint64 size = littleEndian32(b, qsizetype(pos + 4));
        if (pos + 8 + size > end)
            return false;
        // Chunks that only describe the picture, such as VP8X or metadata, do not count as image
        // data.
        image = image || startsWith(b, "VP8 ", 4, qsizetype(pos)) || startsWith(b, "VP8L", 4, qsizetype(pos))
            || startsWith(b, "ANMF", 4, qsizetype(pos));
        // A chunk of 5 bytes takes 8 + 5 + 1 = 14. If the last chunk lacks its padding byte, the
        // position passes the end by one and the loop simply stops.
        pos += 8 + size + (size & 1); // chunks are padded to an even size
    }
    return image;
}

// A TIFF is whole when every directory, every value stored outside its
// directory and every strip or tile of image data lies within the bytes,
// and at least one directory has image data.
bool tiffComplete(const QByteArray& b)
{
    const qint64 n = b.size();
    if (n < 8)
        return false;
    // The signature was "II" or "MM", so one letter settles the byte order of every number below.
    const bool little = b[0] == 'I';
    const auto* p = reinterpret_cast<const uchar*>(b.constData());
    // Neither this reader nor u32 checks its position; each use must come after a test that the
    // bytes are there. Positions are 64-bit so that adding 32-bit file values cannot overflow.
    auto u16
        = [&](qint64 at) { return little ? quint32(p[at] | (p[at + 1] << 8)) : quint32((p[at] << 8) | p[at + 1]); };
    auto u32 = [&](qint64 at) {
        return little
            ? quint32(p[at]) | (quint32(p[at + 1]) << 8) | (quint32(p[at + 2]) << 16) | (quint32(p[at + 3]) << 24)
            : (quint32(p[at]) << 24) | (quint32(p[at + 1]) << 16) | (quint32(p[at + 2]) << 8) | quint32(p[at + 3]);
    };
    // Bytes per value of each field type (1 BYTE to 13 IFD); 0: unknown.
    static constexpr int kTypeSizes[] = { 0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4 };
    bool image = false;
    qint64 ifd = u32(4);
    // An offset of 0 ends the chain. Counting from 0 with a limit of 64 lets at most 65
    // directories through.
    for (int seen = 0; ifd != 0; ++seen) {
        // A chain of directories that loops or never ends is damaged.
        if (seen > 64 || ifd < 8 || ifd + 2 > n)
            return false;
        const qint64 count = u16(ifd);
        // A directory is a two-byte count, 12 bytes per entry and the four-byte offset of the next
        // one: with 10 entries at position 8 it ends at 134.
        if (ifd + 2 + 12 * count + 4 > n)
            return false;
        // Where each entry's values are: in the entry or at an offset.
        struct Values {
            quint32 type = 0, count = 0;
            // Stays -1 until the tag is found in this directory.
            qint64 at = -1;
        };
        Values offsets, sizes;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 entry = ifd + 2 + 12 * i;
            const quint32 tag = u16(entry);
            const quint32 type = u16(entry + 2);
            const quint32 values = u32(entry + 4);
            // An unknown field type gets size 0, so its entry passes without a range check instead
            // of failing the file.
            const int size = type < std::size(kTypeSizes) ? kTypeSizes[type] : 0;
            const qint64 bytes = qint64(values) * size;
            qint64 at = entry + 8;
            // Two SHORT values fill 4 bytes and sit in the entry itself; three need 6, so the
            // entry holds their offset instead.
            if (bytes > 4) {
                at = u32(entry + 8);
                if (at + bytes > n)
                    return false;
            }
            if (tag == 273 || tag == 324) // StripOffsets, TileOffsets
                offsets = { type, values, at };
            else if (tag == 279 || tag == 325) // StripByteCounts, TileByteCounts
                sizes = { type, values, at };
        }
        // A directory without both lists is passed over, not refused.
        if (offsets.at >= 0 && sizes.at >= 0) {
            // Offsets and lengths are paired by index, so the counts must match. With the types
            // limited to SHORT and LONG, the range check made on each entry also covers the reads
            // in the loop below.
            if (offsets.count != sizes.count || (offsets.type != 3 && offsets.type != 4)
                || (sizes.type != 3 && sizes.type != 4))
                return false;
            for (quint32 i = 0; i < offsets.count; ++i) {
                const qint64 from = offsets.type == 3 ? u16(offsets.at + 2 * i) : u32(offsets.at + 4 * i);
                const qint64 length = sizes.type == 3 ? u16(sizes.at + 2 * i) : u32(sizes.at + 4 * i);
                if (from + length > n)
                    return false;
            }
            image = true;
        }
        ifd = u32(ifd + 2 + 12 * count);
    }
    return image;
}

// An icon is whole when each image its directory lists lies within the bytes.
bool icoComplete(const QByteArray& b)
{
    // A 6-byte header is followed by 16 bytes per image, with size at 8 and offset at 12 in each
    // entry. One image makes the directory end at 22, the least length imageMimeFromContent
    // accepts.
    const qint64 count = littleEndian16(b, 4);
    const qint64 directoryEnd = 6 + 16 * count;
    if (count == 0 || directoryEnd > b.size())
        return false;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 size = littleEndian32(b, qsizetype(6 + 16 * i + 8));
        const qint64 offset = littleEndian32(b, qsizetype(6 + 16 * i + 12));
        if (size == 0 || offset < directoryEnd || offset + size > b.size())
            return false;
    }
    return true;
}

// The "16 MiB" is fixed text while the byte count comes from the constant, so both must change
// together.
QString tooLargeText(std::int64_t bytes)
{
    return QStringLiteral("The picture has %1 bytes; pictures of up to 16 MiB (%2 bytes) can be attached.")
        .arg(bytes)
        .arg(kMaxLoadedPictureBytes);
}

} // namespace

std::span<const PictureTypeDef> pictureTypes()
{
    return kTypes;
}

// A code outside the table is shown as kPictureTypeOther, including the -1 that pictureTypeCode
// returns for an unknown text.
QString pictureTypeText(int code)
{
    if (code < 0 || code >= kPictureTypeCount)
        code = kPictureTypeOther;
    return QString::fromLatin1(kTypes[code].text);
}

int pictureTypeCode(const QString& text)
{
    for (const PictureTypeDef& t : kTypes)
        if (text == QLatin1String(t.text))
            return t.code;
    return -1;
}

// Only the signature is judged, so a truncated picture still gets its type here; an empty result
// means none matched. The minimum lengths for BMP and icon back up their short signatures.
QString imageMimeFromContent(const QByteArray& b)
{
    if (startsWith(b, "\xFF\xD8\xFF", 3))
        return QStringLiteral("image/jpeg");
    if (startsWith(b, "\x89PNG\r\n\x1A\n", 8))
        return QStringLiteral("image/png");
    if (startsWith(b, "GIF87a", 6) || startsWith(b, "GIF89a", 6))
        return QStringLiteral("image/gif");
    if (startsWith(b, "BM", 2) && b.size() >= 26)
        return QStringLiteral("image/bmp");
    // Bytes 4 to 7 hold the container size, which varies, so they are skipped.
    if (startsWith(b, "RIFF", 4) && startsWith(b, "WEBP", 4, 8))
        return QStringLiteral("image/webp");
    if (startsWith(b, "II*\0", 4) || startsWith(b, "MM\0*", 4))
        return QStringLiteral("image/tiff");
    if (startsWith(b, "\0\0\1\0", 4) && b.size() >= 22)
        return QStringLiteral("image/x-icon");
    return {};
}

QString suffixForImageMime(const QString& mimeType)
{
    const QString m = mimeType.trimmed().toLower();
    for (const MimeSuffix& s : kSuffixes)
        if (m == QLatin1String(s.mime))
            return QString::fromLatin1(s.suffix);
    return QStringLiteral("bin");
}

// The type comes from the content alone, and data and mimeType are filled in only when every check
// has passed; otherwise only the error is set.
PictureLoadResult checkPictureBytes(QByteArray bytes)
{
    PictureLoadResult r;
    if (bytes.isEmpty()) {
        r.error = QStringLiteral("The file is empty.");
        return r;
    }
    if (bytes.size() > kMaxLoadedPictureBytes) {
        r.error = tooLargeText(bytes.size());
        return r;
    }
    const QString mime = imageMimeFromContent(bytes);
    if (mime.isEmpty()) {
        r.error = QStringLiteral("This is not a picture (JPEG, PNG, GIF, BMP, WebP, TIFF or icon).");
        return r;
    }
    // A format added to imageMimeFromContent needs a branch here too, or it would be accepted as
    // whole unchecked.
    bool whole = true;
    if (mime == QLatin1String("image/jpeg"))
        whole = jpegComplete(bytes);
    else if (mime == QLatin1String("image/png"))
        whole = pngComplete(bytes);
    else if (mime == QLatin1String("image/gif"))
        whole = gifComplete(bytes);
    else if (mime == QLatin1String("image/bmp"))
        whole = bmpComplete(bytes);
    else if (mime == QLatin1String("image/webp"))
        whole = webpComplete(bytes);
    else if (mime == QLatin1String("image/tiff"))
        whole = tiffComplete(bytes);
    else if (mime == QLatin1String("image/x-icon"))
        whole = icoComplete(bytes);
    if (!whole) {
        r.error = QStringLiteral("The picture is damaged or cut short.");
        return r;
    }
    r.data = std::move(bytes);
    r.mimeType = mime;
    return r;
}

PictureLoadResult loadPictureFile(const QString& path)
{
    try {
        const File file(path, File::Mode::Read);
        const std::int64_t size = file.sizeAtOpen();
        // Tested before reading, so that an oversized file is not brought into memory just to be
        // refused.
        if (size > kMaxLoadedPictureBytes) {
            PictureLoadResult r;
            r.error = tooLargeText(size);
            return r;
        }
        return checkPictureBytes(file.readAt(0, std::size_t(size)));
    } catch (const FileException& e) {
        PictureLoadResult r;
        // A status text of seven characters or fewer leaves nothing after the cut, hence the
        // fallback message.
        r.error = CErrorStatus::fromException(e).GetStatusText().mid(7);
        if (r.error.isEmpty())
            r.error = QStringLiteral("The file cannot be read.");
        return r;
    }
}

// An empty result means success. The bytes are written as given, without the checks of
// checkPictureBytes.
QString savePictureFile(const QString& path, const QByteArray& data)
{
    try {
        ReplacementFile replacement(path);
        replacement.file().writeAt(0, data);
        // Comes last, so an exception while writing goes to the handler without the replacement
        // being committed.
        replacement.commit();
        return {};
    } catch (const FileException& e) {
        const QString why = CErrorStatus::fromException(e).GetStatusText().mid(7);
        return why.isEmpty() ? QStringLiteral("The file cannot be written.") : why;
    }
}

std::optional<StoredPicture> readPicture(const QString& path, int type)
{
    TagFile file(path, TagFile::Access::Read);
    const auto picture = file.v2().picture(type);
    // A frame without picture bytes (damaged or empty) shows as none.
    if (!picture || picture->data.isEmpty())
        return std::nullopt;
    StoredPicture out;
    out.data = picture->data;
    out.mimeType = picture->mimeType;
    out.description = picture->description;
    // The type is the one the found picture carries, not the argument.
    out.type = picture->type;
    return out;
}

// "First" means the lowest type code, not the order in the tag: with a front cover (3) and an
// "Other" picture (0), the latter is returned.
std::optional<StoredPicture> readFirstPicture(const QString& path)
{
    TagFile file(path, TagFile::Access::Read);
    for (const PictureTypeDef& t : pictureTypes()) {
        const auto picture = file.v2().picture(t.code);
        // An empty picture does not end the search; a later type may still have one with data.
        if (!picture || picture->data.isEmpty())
            continue;
        StoredPicture out;
        out.data = picture->data;
        out.mimeType = picture->mimeType;
        out.description = picture->description;
        out.type = picture->type;
        return out;
    }
    return std::nullopt;
}

QString readLyrics(const QString& path)
{
    TagFile file(path, TagFile::Access::Read);
    return file.v2().lyrics();
}

} // namespace zr
