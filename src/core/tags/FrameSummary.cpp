/*
 * Reads the ID3v2 tag at the start of a file and describes its frames as readable text.
 * readFrameSummaries checks the header, has the tag parsed and hands each frame to summarise,
 * which picks a body layout by frame id and fills in the description, language and text as far as
 * that layout has them. A body can be shorter than its layout asks for, so several branches limit
 * their offsets to the body's size or fall back to a plain byte count.
 */
#include "tags/FrameSummary.h"

#include "platform/File.h"
#include "tags/Id3v2Frames.h"
#include "tags/Pictures.h"
#include "tags/Records.h"

#include <QLocale>

namespace zr {

namespace {

// One row of the name table: a frame id and the English name shown for it. frameName compares the
// rows one after another, so the alphabetical order helps only the reader, but an id entered twice
// would show its first name.
struct FrameNameDef {
    const char* id;
    const char* name;
};

// ID3v2.3 and 2.4 frame ids.
constexpr FrameNameDef kFrameNames[] = {
    { "AENC", "Audio encryption" },
    { "APIC", "Attached picture" },
    { "ASPI", "Audio seek point index" },
    { "COMM", "Comment" },
    { "COMR", "Commercial" },
    { "ENCR", "Encryption method registration" },
    { "EQU2", "Equalisation (2)" },
    { "EQUA", "Equalisation" },
    { "ETCO", "Event timing codes" },
    { "GEOB", "General encapsulated object" },
    { "GRID", "Group identification registration" },
    { "IPLS", "Involved people list" },
    { "LINK", "Linked information" },
    { "MCDI", "Music CD identifier" },
    { "MLLT", "MPEG location lookup table" },
    { "OWNE", "Ownership" },
    { "PCNT", "Play counter" },
    { "POPM", "Popularimeter" },
    { "POSS", "Position synchronisation" },
    { "PRIV", "Private" },
    { "RBUF", "Recommended buffer size" },
    { "RVA2", "Relative volume adjustment (2)" },
    { "RVAD", "Relative volume adjustment" },
    { "RVRB", "Reverb" },
    { "SEEK", "Seek" },
    { "SIGN", "Signature" },
    { "SYLT", "Synchronised lyrics" },
    { "SYTC", "Synchronised tempo codes" },
    { "TALB", "Album" },
    { "TBPM", "BPM" },
    { "TCOM", "Composer" },
    { "TCON", "Genre" },
    { "TCOP", "Copyright" },
    { "TDAT", "Date" },
    { "TDEN", "Encoding time" },
    { "TDLY", "Playlist delay" },
    { "TDOR", "Original release time" },
    { "TDRC", "Recording time" },
    { "TDRL", "Release time" },
    { "TDTG", "Tagging time" },
    { "TENC", "Encoded by" },
    { "TEXT", "Lyricist" },
    { "TFLT", "File type" },
    { "TIME", "Time" },
    { "TIPL", "Involved people list" },
    { "TIT1", "Content group" },
    { "TIT2", "Title" },
    { "TIT3", "Subtitle" },
    { "TKEY", "Initial key" },
    { "TLAN", "Language" },
    { "TLEN", "Length" },
    { "TMCL", "Musician credits list" },
    { "TMED", "Media type" },
    { "TMOO", "Mood" },
    { "TOAL", "Original album" },
    { "TOFN", "Original filename" },
    { "TOLY", "Original lyricist" },
    { "TOPE", "Original artist" },
    { "TORY", "Original release year" },
    { "TOWN", "File owner" },
    { "TPE1", "Lead artist" },
    { "TPE2", "Band" },
    { "TPE3", "Conductor" },
    { "TPE4", "Interpreted by" },
    { "TPOS", "Part of a set" },
    { "TPRO", "Produced notice" },
    { "TPUB", "Publisher" },
    { "TRCK", "Track" },
    { "TRDA", "Recording dates" },
    { "TRSN", "Internet radio station name" },
    { "TRSO", "Internet radio station owner" },
    { "TSIZ", "Size" },
    { "TSOA", "Album sort order" },
    { "TSOP", "Performer sort order" },
    { "TSOT", "Title sort order" },
    { "TSRC", "ISRC" },
    { "TSSE", "Encoding settings" },
    { "TSST", "Set subtitle" },
    { "TXXX", "User defined text" },
    { "TYER", "Year" },
    { "UFID", "Unique file identifier" },
    { "USER", "Terms of use" },
    { "USLT", "Unsynchronised lyrics" },
    { "WCOM", "Commercial information" },
    { "WCOP", "Copyright information" },
    { "WOAF", "Official audio file webpage" },
    { "WOAR", "Official artist webpage" },
    { "WOAS", "Official audio source webpage" },
    { "WORS", "Official internet radio station homepage" },
    { "WPAY", "Payment" },
    { "WPUB", "Publisher's official webpage" },
    { "WXXX", "User defined link" },
};

QString bytesText(qsizetype n)
{
    return QStringLiteral("%1 bytes").arg(withThousandsSeparators(n));
}

// The strings of a body that starts with an encoding byte, from `pos` on.
QStringList stringsFrom(const QByteArray& data, qsizetype pos)
{
    // An empty body counts as encoding 0 and passes the check below. An encoding byte above Utf8
    // gives an empty list, which the callers turn into empty text.
    const int encoding = data.isEmpty() ? 0 : std::uint8_t(data[0]);
    if (encoding > id3v2::Utf8)
        return {};
    return id3v2::splitStrings(data, pos, encoding);
}

// Builds the summary of one frame. The order of the tests matters: opaque frames leave first,
// because their bytes do not follow the layout of their id, and TXXX and WXXX come before the
// general T and W tests, which would otherwise take them.
FrameSummary summarise(const Id3v2Frame& frame)
{
    FrameSummary out;
    out.id = QString::fromLatin1(frame.id);
    out.name = frameName(out.id);
    const QByteArray& d = frame.data;
    const int encoding = d.isEmpty() ? 0 : std::uint8_t(d[0]);
    if (frame.isOpaque()) {
        out.text = QStringLiteral("%1 (%2)").arg(bytesText(d.size()),
            (frame.flags & Id3v2Frame::kEncrypted23) ? QStringLiteral("encrypted") : QStringLiteral("compressed"));
        return out;
    }
    // Sets the description as a side effect and returns all the strings, the description included,
    // so the TXXX and COMM branches drop the first one with mid(1). value(0) gives an empty
    // description when there are no strings.
    auto descriptionAndText = [&](qsizetype from) {
        const QStringList parts = stringsFrom(d, from);
        out.description = parts.value(0);
        return parts;
    };
    if (frame.id == "TXXX") {
        const QStringList parts = descriptionAndText(1);
        // The strings "mood", "calm" and "slow" give the description "mood" and the text "calm /
        // slow".
        out.text = parts.mid(1).join(QStringLiteral(" / "));
    } else if (frame.id.startsWith('T')) {
        out.text = stringsFrom(d, 1).join(QStringLiteral(" / "));
    } else if (frame.id == "WXXX") {
        const QStringList parts = descriptionAndText(1);
        // The link itself is ISO-8859-1, after the description's terminator.
        const qsizetype end = d.isEmpty() ? 0 : id3v2::stringEnd(d, 1, encoding);
        // The minimum keeps the offset inside a body that ends without a terminator; the link is
        // then empty.
        const qsizetype at = std::min(d.size(), end + id3v2::terminatorWidth(encoding));
        out.text = QString::fromLatin1(d.mid(at)).section(QChar(0), 0, 0);
    } else if (frame.id.startsWith('W')) {
        // The other W frames have neither encoding byte nor description, so the link starts at
        // byte 0 and ends at the first null.
        out.text = QString::fromLatin1(d).section(QChar(0), 0, 0);
    } else if ((frame.id == "COMM" || frame.id == "USLT") && d.size() >= 4 && encoding <= id3v2::Utf8) {
        // Bytes 1 to 3 hold the language code, so the strings start at 4. A body under 4 bytes, or
        // one with an unknown encoding, ends up in the last branch and shows its size.
        out.language = QString::fromLatin1(d.mid(1, 3)).remove(QChar(0));
        const QStringList parts = descriptionAndText(4);
        out.text = parts.mid(1).join(QLatin1Char('\n'));
    } else if (frame.id == "APIC" && encoding <= id3v2::Utf8) {
        // The search starts at 1 because the encoding byte may itself be 0 and would be taken for
        // the end of the MIME type.
        const qsizetype mimeEnd = d.indexOf('\0', 1);
        // The picture type byte must follow the null; without it only the body's size is shown.
        if (mimeEnd > 0 && mimeEnd + 1 < d.size()) {
            const QString mime = QString::fromLatin1(d.mid(1, mimeEnd - 1));
            const int type = std::uint8_t(d[mimeEnd + 1]);
            const qsizetype descEnd = id3v2::stringEnd(d, mimeEnd + 2, encoding);
            out.description = id3v2::decodeString(d.mid(mimeEnd + 2, descEnd - mimeEnd - 2), encoding);
            // With encoding 0, "image/png" and the description "front", mimeEnd is 10, the type is
            // at 11, the description runs from 12 to its null at 17, and the picture starts at 18.
            // A body of 118 bytes thus shows 100 bytes.
            const qsizetype dataAt = std::min(d.size(), descEnd + id3v2::terminatorWidth(encoding));
            out.text = QStringLiteral("%1, %2, %3").arg(mime, pictureTypeText(type), bytesText(d.size() - dataAt));
        } else {
            out.text = bytesText(d.size());
        }
    } else if (frame.id == "PCNT") {
        // The counter is stored with its highest byte first and is as long as the body: bytes 0,
        // 0, 1, 2 give 258, and an empty body gives 0. The cast keeps bytes from 0x80 up from
        // being extended as negative numbers.
        quint64 count = 0;
        for (char c : d)
            count = (count << 8) | std::uint8_t(c);
        out.text = QString::number(count);
    } else if (frame.id == "UFID" || frame.id == "PRIV") {
        // An owner text, then binary data.
        const qsizetype end = d.indexOf('\0');
        // The null belongs to neither part: "abc", a null and 16 more bytes give the owner "abc"
        // and 16 bytes. Without a null the whole body is the owner and the data counts as 0 bytes.
        out.description = QString::fromLatin1(d.left(end < 0 ? d.size() : end));
        out.text = bytesText(end < 0 ? 0 : d.size() - end - 1);
    } else {
        out.text = bytesText(d.size());
    }
    return out;
}

} // namespace

// An id that is not in the table gives an empty name, not an error.
QString frameName(const QString& id)
{
    for (const FrameNameDef& def : kFrameNames)
        if (id == QLatin1String(def.id))
            return QString::fromLatin1(def.name);
    return {};
}

// Returns an empty list when the file is shorter than a tag header or the header yields no tag
// size, so callers cannot tell these cases from a tag without frames.
QList<FrameSummary> readFrameSummaries(const QString& path)
{
    const File file(path, File::Mode::Read, File::AccessTime::Kept);
    unsigned char header[id3v2::kHeaderSize] = {};
    if (file.readUpTo(0, header, sizeof header) < sizeof header)
        return {};
    const std::int64_t size = id3v2::tagSizeFromHeader(header, file.sizeAtOpen());
    if (size <= 0)
        return {};
    // The read is limited to the file's size, so a tag size larger than the file does not ask for
    // bytes past its end.
    const Id3v2TagImage image = id3v2::parse(file.readAt(0, std::size_t(std::min(size, file.sizeAtOpen()))));
    // A 2.4 tag is kept in 2.3 form for editing; its frames as stored are
    // the originals.
    const QList<Id3v2Frame>& frames = image.majorVersion == 4 ? image.originals : image.frames;
    QList<FrameSummary> out;
    out.reserve(frames.size());
    for (const Id3v2Frame& frame : frames)
        out.append(summarise(frame));
    return out;
}

} // namespace zr
