/*
 * Builds MP3 files in memory, each paired with the ID3v2 title and the damage verdict that loading
 * it must give. Small helpers make size fields, frames and trailing tags. hostileFiles() joins
 * their output around one shared stream of audio, describing a defect to the tag builder or
 * overwriting bytes of a finished tag. The order of concatenation is the layout on disk: leading
 * tag, audio, appended tags, then the ID3v1 block last. The fault batch test also builds its
 * folder from hostileAudio() and plainTag(), so a change to either reaches further than this list.
 */
#include "HostileFiles.h"

#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"

namespace zr::test {

namespace {

// Spreads the low 28 bits over four bytes, seven bits each, highest first, so that no byte has its
// top bit set. 9999 is 78 * 128 + 15 and becomes 00 00 4E 0F. Higher bits are dropped, so
// 0x0FFFFFFF is the largest value that survives.
QByteArray syncsafe(std::uint32_t v)
{
    QByteArray out;
    out.append(char((v >> 21) & 0x7F))
        .append(char((v >> 14) & 0x7F))
        .append(char((v >> 7) & 0x7F))
        .append(char(v & 0x7F));
    return out;
}

Id3v2Layout spec(int version, QList<FrameLayout> frames, int padding = 0)
{
    Id3v2Layout s;
    s.version = version;
    s.frames = std::move(frames);
    s.padding = padding;
    return s;
}

FrameLayout title(const char* text)
{
    return { "TIT2", textBody(QString::fromUtf8(text)) };
}

// Overwrites bytes 6 to 9, the size in the ID3v2 header, which does not count the ten header bytes
// themselves. The tag must hold a whole header. It is taken by value, so the caller's copy keeps
// its true size.
QByteArray withDeclaredSize(QByteArray tag, std::uint32_t bodySize)
{
    tag.replace(6, 4, syncsafe(bodySize));
    return tag;
}

// A MusicMatch footer and data offsets with nothing of the tag before them.
QByteArray loneMusicMatchFooter(std::uint32_t offset)
{
    QByteArray out;
    // Five little-endian offsets, 20 bytes in all: 0xFFFFFFF0 is written as F0 FF FF FF each time.
    for (int i = 0; i < 5; ++i)
        out.append(char(offset)).append(char(offset >> 8)).append(char(offset >> 16)).append(char(offset >> 24));
    return out + QByteArray("Brava Software Inc.").leftJustified(32, ' ') + "3.00" + QByteArray(12, ' ');
}

// A Lyrics3 v2 tag whose size field says `size` (six digits, or anything).
QByteArray lyricsWithSize(const QByteArray& size)
{
    // A field is a three-letter id, five digits of length and the content, so the body is 11 + 10
    // + 13 = 34 bytes. The size is added as given, and an honest one counts neither itself nor the
    // end mark.
    QByteArray body("LYRICSBEGIN");
    body += "IND00002"
            "10";
    body += "LYR00005words";
    return body + size + "LYRICS200";
}

} // namespace

QByteArray hostileAudio()
{
    return mpegStream(MpegFrameLayout(), 8);
}

// The title must stay the first frame and the default padding well above 100 bytes: cases below
// cut or overlap this tag at fixed distances and rely on what lies there.
QByteArray plainTag(const QString& titleText, int padding)
{
    return id3v2Tag(spec(3,
        { { "TIT2", textBody(titleText) }, { "TPE1", textBody(QStringLiteral("Artist")) },
            { "COMM", commentBody(QStringLiteral("Comment")) } },
        padding));
}

QList<HostileFile> hostileFiles()
{
    const QByteArray audio = hostileAudio();
    // Differs from the ID3v2 title, so a reader that falls back to ID3v1 shows up as a wrong
    // title.
    const QByteArray v1 = id3v1Titled("V1 title");
    const QByteArray tag = plainTag();
    QList<HostileFile> files;

    // --- cut short -------------------------------------------------------
    files << HostileFile { "empty file", QByteArray(), "", true };
    // The length is passed because the literal holds a zero byte, which would otherwise end it
    // early.
    files << HostileFile { "header cut short", QByteArray("ID3\x03\x00", 5), "", true };
    // 25 bytes are the tag header, the first frame's header (ten each) and five bytes of the
    // title's body.
    files << HostileFile { "tag cut in a frame", tag.left(25), "", true };
    files << HostileFile { "tag cut in the padding, no audio", tag.left(tag.size() - 50), "Title", true };
    files << HostileFile { "tag size past the end of the file", withDeclaredSize(tag, 1 << 20) + audio + v1, "Title",
        true };
    files << HostileFile { "tag size of 256 MiB", withDeclaredSize(tag, 0x0FFFFFFF) + audio, "Title", true };

    // --- damaged frames ----------------------------------------------------
    files << HostileFile { "frame size past the tag",
        id3v2Tag(spec(3, { title("Kept"), { "TALB", textBody(QStringLiteral("Lost")), 0, 5000 } }, 100)) + audio + v1,
        "Kept", true };
    files << HostileFile { "frame size of 4 GiB",
        id3v2Tag(spec(3, { title("Kept"), { "TALB", textBody(QStringLiteral("Lost")), 0, 0xFFFFFFFF } })) + audio,
        "Kept", true };
    // An empty title frame means no title, but is not damage.
    files << HostileFile { "zero-size frames",
        id3v2Tag(spec(3,
            { { "TIT2", QByteArray() }, { "TPE1", QByteArray() }, { "TALB", textBody(QStringLiteral("Album")) } }, 64))
            + audio,
        "", false };
    {
        QByteArray bad = compressedBody23(textBody(QStringLiteral("Squeezed")));
        // Byte 8 lies inside the zlib stream, which starts after the four-byte unpacked size.
        bad[8] = char(~bad[8]);
        QByteArray absurd = compressedBody23(textBody(QStringLiteral("Squeezed")));
        // Raises the top byte of the big-endian unpacked size, which then claims about 2 GiB.
        absurd[0] = char(0x7F);
        const QByteArray truncatedZlib = compressedBody23(textBody(QString(300, QLatin1Char('z')))).left(12);
        // The readable title comes after three broken frames, so it is found only if each of them
        // is skipped by its frame size. The last frame is too short even for the four-byte
        // unpacked size.
        files << HostileFile { "compressed frames with bad zlib data and absurd sizes",
            id3v2Tag(spec(3,
                { { "TALB", bad, 0x0080 }, { "TPE1", absurd, 0x0080 }, { "TCON", truncatedZlib, 0x0080 },
                    title("Readable"), { "TYER", QByteArray("\x00\x00", 2), 0x0080 } },
                32))
                + audio + v1,
            "Readable", true };
    }
    {
        // 2.4: a data length indicator that lies, and compression without one.
        const QByteArray body = textBody(QStringLiteral("Four"), Latin1);
        // Drops the 2.3 size field, since 2.4 states the unpacked size in a syncsafe data length
        // indicator instead.
        QByteArray z = compressedBody23(body).mid(4);
        // Flag 0x0008 marks compression and 0x0001 the length indicator. Only the title has both
        // with the true length; the last frame promises five bytes and has none.
        files << HostileFile { "2.4 compressed frames with lying lengths",
            id3v2Tag(spec(4,
                { { "TALB", syncsafe(9999) + z, 0x0009 }, { "TPE1", z, 0x0008 },
                    { "TIT2", syncsafe(std::uint32_t(body.size())) + z, 0x0009 }, { "TCON", syncsafe(5), 0x0001 } }))
                + audio,
            "Four", true };
    }
    files << HostileFile { "garbage where frames should be",
        id3v2Tag(spec(3, { title("Before"), { "ti\x01t", QByteArray(40, '\xFF') } })) + audio, "Before", true };

    // --- unusual but valid -------------------------------------------------
    {
        Id3v2Layout s = spec(3,
            { { "TIT2",
                  textBody(QString::fromLatin1("\xFF\xFF\xFF"
                                               "Unsync")) },
                { "APIC", pictureBody(QByteArray("\xFF\xD8\xFF\xE0\xFF\x00\xFF", 7)) } },
            20);
        s.unsynchronise = true;
        s.extendedHeader = true;
        files << HostileFile { "unsynchronised 2.3 tag with an extended header", id3v2Tag(s) + audio + v1,
            QByteArray("\xC3\xBF\xC3\xBF\xC3\xBF"
                       "Unsync"),
            false };
    }
    {
        // The literal is split because the F of "Frame" is a hex digit and would be read as part
        // of the escape before it. FF FE looks like an MPEG sync, so unsynchronising has to put a
        // zero between the two.
        const QByteArray plain = textBody(QString::fromLatin1("\xFF\xFE"
                                                              "Frame unsync"),
            Latin1);
        // The length indicator gives the size before unsynchronisation, so it is taken from the
        // plain body.
        Id3v2Layout s
            = spec(4, { { "TIT2", syncsafe(std::uint32_t(plain.size())) + unsynchronise(plain), 0x0003 } }, 10);
        s.extendedHeader = true;
        s.footer = true;
        files << HostileFile { "2.4 tag with extended header, footer and frame unsynchronisation", id3v2Tag(s) + audio,
            QByteArray("\xC3\xBF\xC3\xBE"
                       "Frame unsync"),
            false };
    }
    {
        QByteArray ext = id3v2Tag(spec(3, { title("Hidden") }));
        ext[5] = char(0x40);
        ext.insert(10, QByteArray("\x7F\xFF\xFF\xFF", 4));
        // Counts the four inserted bytes in the tag size, so that the extended header's own size
        // is the only lie.
        ext = withDeclaredSize(ext, std::uint32_t(ext.size() - 10));
        files << HostileFile { "extended header size past the tag", ext + audio, "", true };
    }
    files << HostileFile { "several ID3v2 tags in a row",
        tag + plainTag(QStringLiteral("Second")) + plainTag(QStringLiteral("Third"), 0) + audio + v1, "Title", false };
    {
        // Only a leading tag supplies the title, so this one is expected to stay unread.
        Id3v2Layout s = spec(4, { title("At the end") });
        s.footer = true;
        files << HostileFile { "ID3v2 tag at the end of the file", audio + id3v2Tag(s) + v1, "", false };
    }
    // The declared size, 0x20, matches the 32 bytes that follow: the version alone is at fault.
    files << HostileFile { "ID3v2 tag of an unknown version",
        QByteArray("ID3\x05\x00\x00\x00\x00\x00\x20", 10) + QByteArray(32, 'x') + audio, "", true };
    files << HostileFile { "ID3v2.2 tag with unknown frames",
        id3v2Tag(spec(2,
            { { "TT2", textBody(QStringLiteral("Old")) }, { "ZZZ", QByteArray("???") },
                { "PIC", QByteArray("\0JPG\x03\0data", 9) } }))
            + audio,
        "Old", true };

    // --- the end of the file -------------------------------------------------
    files << HostileFile { "APE tag and ID3v1", tag + audio + apeTag("Title", "Ape") + v1, "Title", false };
    files << HostileFile { "APE footer with an absurd size",
        tag + audio + QByteArray("APETAGEX") + QByteArray(24, '\xFF') + v1, "Title", false };
    files << HostileFile { "Lyrics3 v2 size past the start of the file", tag + audio + lyricsWithSize("999999") + v1,
        "Title", false };
    // The real size is 34; 134 reaches 100 bytes into the leading tag.
    files << HostileFile { "Lyrics3 v2 size into the leading tag", tag + lyricsWithSize("000134") + v1, "Title",
        false };
    files << HostileFile { "Lyrics3 v2 size that is not a number", tag + audio + lyricsWithSize("00x0-1") + v1, "Title",
        false };
    files << HostileFile { "Lyrics3 v2 field sizes past the tag",
        tag + audio + QByteArray("LYRICSBEGINLYR99999words") + "000024LYRICS200" + v1, "Title", false };
    files << HostileFile { "Lyrics3 v1 without a beginning", tag + audio + QByteArray("words") + "LYRICSEND" + v1,
        "Title", false };
    {
        MusicMatchLayout mm;
        // The position in the finished file where the tag will start; it must match what is put
        // before the tag below.
        mm.writtenAt = tag.size() + audio.size();
        mm.image = QByteArray(500, 'I');
        files << HostileFile { "MusicMatch tag with an image", tag + audio + musicMatchTag(mm) + v1, "Title", false };
        // A truncated copy: the start of the tag up to its version information is gone.
        files << HostileFile { "MusicMatch tag without its first bytes", tag + audio + musicMatchTag(mm).mid(1000) + v1,
            "Title", false };
    }
    // Adding 16 or more to such an offset wraps around in 32 bits, so a plain bounds check on the
    // sum could pass.
    files << HostileFile { "MusicMatch footer with absurd offsets",
        tag + audio + loneMusicMatchFooter(0xFFFFFFF0u) + v1, "Title", false };
    files << HostileFile { "MusicMatch footer with zero offsets", tag + audio + loneMusicMatchFooter(0) + v1, "Title",
        false };
    files << HostileFile { "only an ID3v1 block", v1, "", false };
    // One byte short of an ID3v1 block, so reading 128 bytes back from the end would start before
    // the file.
    files << HostileFile { "127 bytes", QByteArray(127, 'T'), "", true };
    // 0xAA never forms a frame sync, which needs a 0xFF byte.
    files << HostileFile { "no MPEG audio at all", tag + QByteArray(3000, '\xAA'), "Title", false };
    return files;
}

} // namespace zr::test
