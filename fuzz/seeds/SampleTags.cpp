/*
 * Builds ID3v2 tags from version 2.2 to 2.4 as byte arrays for the seed corpus. Most come from an
 * Id3v2Layout that id3v2Tag turns into bytes; one is put together by hand because its frame size
 * breaks the 2.4 rule. The helpers supply syncsafe sizes, zlib data and a standard set of frames.
 * sampleTags goes from plain tags to ones with special flags and ends with damaged ones.
 */
#include "seeds/Seeds.h"

#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"

#include <zlib.h>

namespace zr::fuzz {

using namespace zr::test;

namespace {

// Writes v as four bytes of seven bits each, highest first, so that no byte has its top bit set.
// 200 becomes 00 00 01 48, since 200 = 1 * 128 + 72. Bits above the 28th are dropped.
QByteArray syncsafeBytes(std::uint32_t v)
{
    QByteArray out;
    out.append(char((v >> 21) & 0x7F))
        .append(char((v >> 14) & 0x7F))
        .append(char((v >> 7) & 0x7F))
        .append(char(v & 0x7F));
    return out;
}

// The buffer starts at zlib's worst-case size; compress then puts the real length into size, and
// the resize cuts off the unused end.
QByteArray zlibOf(const QByteArray& data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray z(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
        uLong(data.size()));
    z.resize(qsizetype(size));
    return z;
}

// The encoding applies to every frame but PRIV, which has none. The two COMM frames differ in
// their description, as ID3v2 allows one comment per language and description. Bodies with a NUL
// inside need their length given, or the literal would end there.
QList<FrameLayout> commonFrames(int encoding)
{
    return {
        { "TIT2", textBody(QStringLiteral("A title"), encoding) },
        { "TPE1", textBody(QString::fromUtf8("Artïst"), encoding) },
        { "TALB", textBody(QStringLiteral("Album"), encoding) },
        { "TRCK", textBody(QStringLiteral("3/12"), encoding) },
        { "TCON", textBody(QStringLiteral("(17)Rock"), encoding) },
        { "COMM", commentBody(QStringLiteral("first"), QStringLiteral("ID3v1 Comment"), "eng", encoding) },
        { "COMM", commentBody(QStringLiteral("second"), QString(), "eng", encoding) },
        { "USLT", lyricsBody(QStringLiteral("la la la"), QString(), "eng", encoding) },
        { "APIC",
            pictureBody(QByteArray("\x89PNG\r\n\x1a\n....", 12), "image/png", 3, QStringLiteral("cover"), encoding) },
        { "TXXX", txxxBody(QStringLiteral("key"), QStringLiteral("value"), encoding) },
        { "PRIV", QByteArray("owner\0data", 10) },
    };
}

} // namespace

// The roundtrip seeds pair these tags with control bytes by position, so a tag inserted in the
// middle changes the pairs after it.
QList<QByteArray> sampleTags()
{
    QList<QByteArray> tags;
    for (int version : { 3, 4 }) {
        for (int encoding : { Latin1, Utf16, Utf16Be, Utf8 }) {
            // ID3v2.3 knows only Latin-1 and UTF-16; UTF-16BE and UTF-8 came with 2.4.
            if (version == 3 && encoding > Utf16)
                continue;
            Id3v2Layout s;
            s.version = version;
            s.frames = commonFrames(encoding);
            s.padding = 64;
            tags << id3v2Tag(s);
        }
    }
    // 2.3: year, compression, encryption, grouping, unsynchronisation and an
    // extended header.
    {
        Id3v2Layout s;
        // The flags are those of 2.3: 0x0080 compressed, 0x0040 encrypted, 0x0020 grouped. The
        // group and encryption method bytes stand before the frame's data. The JPEG bytes hold FF
        // E0 and FF 00, both of which unsynchronisation has to split with a zero byte.
        s.frames = { { "TYER", textBody(QStringLiteral("1999")) },
            { "TIT2", compressedBody23(textBody(QString(200, 'z'))), 0x0080 },
            { "TPE1", QByteArray("\x01") + textBody(QStringLiteral("Grouped")), 0x0020 },
            { "TALB", QByteArray("\x80secret"), 0x0040 },
            { "APIC", pictureBody(QByteArray("\xFF\xD8\xFF\xE0\xFF\x00", 6), "image/jpeg", 3) } };
        s.unsynchronise = true;
        s.extendedHeader = true;
        s.padding = 16;
        tags << id3v2Tag(s);
    }
    // 2.4: dates, involved people, footer, extended header, per-frame
    // unsynchronisation with a data length indicator, compression.
    {
        Id3v2Layout s;
        s.version = 4;
        const QByteArray unsyncBody = textBody(QString::fromUtf8("\xC3\xBF\xC3\xBF"), Utf8);
        const QByteArray title = textBody(QStringLiteral("Packed title"), Latin1);
        // In 2.4 the flag 0x0001 announces a data length, 0x0002 unsynchronisation and 0x0008
        // compression, hence 0x0003 and 0x0009. The length in front is that of the body before it
        // was changed.
        s.frames = { { "TDRC", textBody(QStringLiteral("2004-05-06T07:08"), Utf8) },
            { "TDOR", textBody(QStringLiteral("1970"), Latin1) },
            { "TIPL", textBody(QStringLiteral("producer"), Utf8) + QByteArray(1, '\0') + QByteArray("Someone") },
            { "TPE1", syncsafeBytes(std::uint32_t(unsyncBody.size())) + unsynchronise(unsyncBody), 0x0003 },
            { "TIT2", syncsafeBytes(std::uint32_t(title.size())) + zlibOf(title), 0x0009 },
            { "TSOP", textBody(QStringLiteral("Sort"), Latin1) } };
        s.extendedHeader = true;
        s.footer = true;
        tags << id3v2Tag(s);
    }
    // 2.4 written with plain frame sizes, as some writers do.
    {
        QByteArray body;
        // More than 127 bytes are needed here: below that, a plain and a syncsafe size are the
        // same byte and the tag would show nothing special.
        const QByteArray text = textBody(QString(130, 'p'), Latin1);
        body += "TIT2";
        body.append(char(0)).append(char(0)).append(char(0)).append(char(text.size()));
        body.append(2, '\0');
        body += text;
        tags << QByteArray("ID3\x04\x00\x00", 6) + syncsafeBytes(std::uint32_t(body.size())) + body;
    }
    // 2.2.
    {
        Id3v2Layout s;
        // Version 2.2 has three-letter frame IDs, and its picture frame names the format in three
        // letters instead of a MIME type.
        s.version = 2;
        s.frames
            = { { "TT2", textBody(QStringLiteral("Old title")) }, { "TP1", textBody(QStringLiteral("Old artist")) },
                  { "COM", commentBody(QStringLiteral("c")) }, { "ULT", lyricsBody(QStringLiteral("words")) },
                  { "PIC", QByteArray("\0JPG\x03\0data", 9) }, { "XYZ", QByteArray("?") } };
        tags << id3v2Tag(s);
    }
    // Damaged: a frame past the tag, a zero-size frame, bad zlib data, an
    // absurd declared size, a tag cut short.
    {
        Id3v2Layout s;
        // A compressed 2.3 frame starts with its unpacked size. TPE1 promises 16 bytes but holds
        // no zlib data; TCON promises 2147483647 bytes for a single packed one.
        s.frames = { { "TIT2", textBody(QStringLiteral("ok")) }, { "TALB", QByteArray(), 0 },
            { "TPE1", QByteArray("\x00\x00\x00\x10garbage", 11), 0x0080 },
            { "TCON", QByteArray("\x7F\xFF\xFF\xFF", 4) + zlibOf("x"), 0x0080 },
            { "TYER", textBody(QStringLiteral("2000")), 0, 5000 } };
        tags << id3v2Tag(s);
        // The header keeps the size of the whole tag while only half of the bytes follow.
        QByteArray cut = id3v2Tag(Id3v2Layout { 3, commonFrames(Latin1), 0 });
        tags << cut.left(cut.size() / 2);
    }
    return tags;
}

} // namespace zr::fuzz
