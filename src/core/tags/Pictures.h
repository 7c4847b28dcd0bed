#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

namespace zr {

// The 21 picture types of an attached picture: the code stored in the frame
// and the text the picture page lists.
struct PictureTypeDef {
    int code;
    const char* text;
};
inline constexpr int kPictureTypeCount = 21;
inline constexpr int kPictureTypeOther = 0;
inline constexpr int kPictureTypeFrontCover = 3;
std::span<const PictureTypeDef> pictureTypes();
// The text of a code ("Other" for a code outside 0 to 20).
QString pictureTypeText(int code);
// The code of a text (exact, case-sensitive), or -1.
int pictureTypeCode(const QString& text);

// The largest picture the program loads from a file or the clipboard.
inline constexpr std::int64_t kMaxLoadedPictureBytes = std::int64_t(16) << 20;

// The MIME type of an image, found from its first bytes (JPEG, PNG, GIF,
// BMP, WebP, TIFF, ICO); empty when the bytes are no image we know.
QString imageMimeFromContent(const QByteArray& bytes);
// The usual file ending for a MIME type ("image/jpeg" gives "jpg"); "bin"
// for a type we do not know.
QString suffixForImageMime(const QString& mimeType);

// What loading a picture gave: its bytes and MIME type, or why it was
// refused (a sentence for the user; empty on success).
struct PictureLoadResult {
    QByteArray data;
    QString mimeType;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Checks bytes meant to become an attached picture: not empty, not over
// kMaxLoadedPictureBytes, an image by its content, and not cut short (a
// JPEG without its end marker, a PNG without its end chunk, a GIF without
// its trailer, a BMP shorter than its header says, a WebP shorter than its
// RIFF size or without image data, a TIFF whose directories or image strips
// lie past the end, an icon whose images do). The checks read the
// structure, they do not decode: the core has no image decoder. The MIME
// type comes from the content, never from a name.
PictureLoadResult checkPictureBytes(QByteArray bytes);
// Reads an image file and checks it as above; an unreadable file gives the
// system's reason.
PictureLoadResult loadPictureFile(const QString& path);

// Writes picture bytes to a file: a new file beside it, renamed over it
// once complete, so a failed save leaves an existing file as it was.
// Returns why it failed (a sentence for the user), or empty on success.
QString savePictureFile(const QString& path, const QByteArray& data);

// The picture of a type stored in a file's ID3v2 tag (the first of that
// type), or none. A frame that cannot be parsed counts as none. Raises
// FileException when the file cannot be read.
struct StoredPicture {
    QByteArray data;
    QString mimeType;
    QString description;
    int type = 0;
};
std::optional<StoredPicture> readPicture(const QString& path, int type);
// The first picture of a file's ID3v2 tag, of whatever type (the lowest
// type code among those it holds), or none.
std::optional<StoredPicture> readFirstPicture(const QString& path);

// The first unsynchronised lyrics of a file's ID3v2 tag (empty when there
// are none). Raises FileException when the file cannot be read.
QString readLyrics(const QString& path);

} // namespace zr
