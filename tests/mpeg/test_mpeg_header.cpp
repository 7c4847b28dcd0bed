/*
 * Builds MPEG audio files out of synthetic frames in a temporary folder, has them analysed, and
 * compares the resulting record with texts worked out by hand. The frame layouts go through the
 * fixtures to become bytes, the bytes go to disk, and analysePath turns the path into a record
 * whose texts are joined into one string for comparison. Some tests drive CMpgHeader directly or
 * go through the folder loader instead, and the last two need no file: they check the tag size
 * decoder and the text formatting. Expected numbers follow from integer frame lengths, so a
 * changed layout means recalculating size, length and frame count together.
 */
#include "MpegTestUtil.h"

#include "mpeg/MpegHeader.h"
#include "platform/File.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Records.h"
#include "workspace/FileLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zr;
using namespace zr::test;

namespace {

// Designated initialisers keep the table rows readable.
MpegFrameLayout frameLayout(int versionBits, int layer, int kbps, int rate, int mode = 0)
{
    // Version bits are the codes of the frame header: 3 is MPEG 1, 2 is MPEG 2 and 0 is MPEG 2.5.
    // The layer is the plain number 1 to 3, not its header code. Modes 0 to 3 are stereo, joint
    // stereo, dual channel and mono. Padding, CRC, flags and emphasis keep the defaults of
    // MpegFrameLayout.
    MpegFrameLayout s;
    s.versionBits = versionBits;
    s.layer = layer;
    s.bitrateKbps = kbps;
    s.sampleRate = rate;
    s.channelMode = mode;
    return s;
}

MpegFrameLayout padded(MpegFrameLayout s)
{
    s.padding = true;
    return s;
}

// Frames of 144 × 128000 / 44100 = 417.96, cut to 417 bytes. Many sizes and counts below rest on
// that 417, such as 41,700 bytes for 100 frames.
const MpegFrameLayout kCd = frameLayout(3, 3, 128, 44100, 1); // the common case

} // namespace

// With a constant bitrate, length and frame count come from the byte count. For the first row,
// 417,000 × 8 / 128,000 gives 26.06 seconds, shown as 00:26, and 417,000 / 417 gives 1000 frames.
TEST(MpegAnalysis, ConstantBitrateStreams)
{
    // Sets all four fields, so a row has to spell out the ones it leaves off. Padding is not
    // touched, which is why flags(padded(...)) keeps it. Emphasis is the header code: 0 is none, 1
    // is 50/15 and 3 is CCIT J.17.
    auto flags = [](MpegFrameLayout s, bool crc, bool copyright, bool original, int emphasis) {
        s.crc = crc;
        s.copyright = copyright;
        s.original = original;
        s.emphasis = emphasis;
        return s;
    };
    struct Case {
        const char* name;
        MpegFrameLayout spec;
        int frames;
        QByteArray trailer;
        Texts texts;
    } cases[] = {
        { "MPEG 1 Layer III stereo", frameLayout(3, 3, 128, 44100), 1000, {},
            { "417,000 bytes", "0 bytes", "00:26", "MPEG 1.0 Layer 3", "128 kbps", "1000", "44100 Hz", "Stereo", "No",
                "No", "No", "None", "No" } },
        // The ID3v1 block counts into the audio bytes; the frame count is truncated.
        { "MPEG 1 Layer III with ID3v1 block", frameLayout(3, 3, 128, 44100), 1000, id3v1Block({}),
            { "417,128 bytes", "0 bytes", "00:26", "MPEG 1.0 Layer 3", "128 kbps", "1000", "44100 Hz", "Stereo", "No",
                "No", "No", "None", "No" } },
        { "MPEG 1 Layer III joint stereo padded", padded(frameLayout(3, 3, 128, 44100, 1)), 1000, {},
            { "418,000 bytes", "0 bytes", "00:26", "MPEG 1.0 Layer 3", "128 kbps", "1000", "44100 Hz", "Joint Stereo",
                "No", "No", "No", "None", "No" } },
        { "MPEG 1 Layer III dual channel CRC", flags(frameLayout(3, 3, 320, 48000, 2), true, false, false, 0), 500, {},
            { "480,000 bytes", "0 bytes", "00:12", "MPEG 1.0 Layer 3", "320 kbps", "500", "48000 Hz", "Dual Channel",
                "Yes", "No", "No", "None", "No" } },
        { "MPEG 1 Layer III mono copyright original 50/15",
            flags(frameLayout(3, 3, 32, 32000, 3), false, true, true, 1), 2000, {},
            { "288,000 bytes", "0 bytes", "01:12", "MPEG 1.0 Layer 3", "32 kbps", "2000", "32000 Hz", "Mono", "No",
                "Yes", "Yes", "50/15 ms", "No" } },
        { "MPEG 1 Layer II CCIT J.17", flags(frameLayout(3, 2, 192, 44100), false, false, false, 3), 300, {},
            { "187,800 bytes", "0 bytes", "00:07", "MPEG 1.0 Layer 2", "192 kbps", "300", "44100 Hz", "Stereo", "No",
                "No", "No", "CCIT J.17", "No" } },
        { "MPEG 1 Layer I joint stereo padded", padded(frameLayout(3, 1, 384, 48000, 1)), 300, {},
            { "116,400 bytes", "0 bytes", "00:02", "MPEG 1.0 Layer 1", "384 kbps", "300", "48000 Hz", "Joint Stereo",
                "No", "No", "No", "None", "No" } },
        // 12 × 128000 / 44100 = 34.8 slots: 34 slots of 4 bytes (35 padded).
        { "MPEG 1 Layer I at 44.1 kHz", frameLayout(3, 1, 128, 44100), 300, {},
            { "40,800 bytes", "0 bytes", "00:02", "MPEG 1.0 Layer 1", "128 kbps", "300", "44100 Hz", "Stereo", "No",
                "No", "No", "None", "No" } },
        { "MPEG 1 Layer I at 44.1 kHz padded", padded(frameLayout(3, 1, 128, 44100)), 300, {},
            { "42,000 bytes", "0 bytes", "00:02", "MPEG 1.0 Layer 1", "128 kbps", "300", "44100 Hz", "Stereo", "No",
                "No", "No", "None", "No" } },
        { "MPEG 1 Layer I mono", frameLayout(3, 1, 32, 32000, 3), 300, {},
            { "14,400 bytes", "0 bytes", "00:03", "MPEG 1.0 Layer 1", "32 kbps", "300", "32000 Hz", "Mono", "No", "No",
                "No", "None", "No" } },
        // 72 × 64000 / 22050 = 208.98: 208 bytes.
        { "MPEG 2 Layer III stereo", frameLayout(2, 3, 64, 22050), 1000, {},
            { "208,000 bytes", "0 bytes", "00:26", "MPEG 2.0 Layer 3", "64 kbps", "1000", "22050 Hz", "Stereo", "No",
                "No", "No", "None", "No" } },
        // 168 + 1 padding byte: halving 144 × 56000 / 24000 + 1 = 337 would
        // give 168 and reject the file.
        { "MPEG 2 Layer III joint stereo padded", padded(frameLayout(2, 3, 56, 24000, 1)), 1000, {},
            { "169,000 bytes", "0 bytes", "00:24", "MPEG 2.0 Layer 3", "56 kbps", "1000", "24000 Hz", "Joint Stereo",
                "No", "No", "No", "None", "No" } },
        // Layer II keeps 1152 samples per frame in MPEG 2: 1440 bytes, not 720.
        { "MPEG 2 Layer II dual channel", frameLayout(2, 2, 160, 16000, 2), 200, {},
            { "288,000 bytes", "0 bytes", "00:14", "MPEG 2.0 Layer 2", "160 kbps", "200", "16000 Hz", "Dual Channel",
                "No", "No", "No", "None", "No" } },
        { "MPEG 2 Layer I mono CRC", flags(frameLayout(2, 1, 256, 24000, 3), true, false, false, 0), 300, {},
            { "153,600 bytes", "0 bytes", "00:04", "MPEG 2.0 Layer 1", "256 kbps", "300", "24000 Hz", "Mono", "Yes",
                "No", "No", "None", "No" } },
        { "MPEG 2.5 Layer III mono", frameLayout(0, 3, 8, 8000, 3), 1000, {},
            { "72,000 bytes", "0 bytes", "01:12", "MPEG 2.5 Layer 3", "8 kbps", "1000", "8000 Hz", "Mono", "No", "No",
                "No", "None", "No" } },
        { "MPEG 2.5 Layer III stereo padded original",
            flags(padded(frameLayout(0, 3, 64, 11025)), false, false, true, 0), 500, {},
            { "209,000 bytes", "0 bytes", "00:26", "MPEG 2.5 Layer 3", "64 kbps", "500", "11025 Hz", "Stereo", "No",
                "No", "Yes", "None", "No" } },
        { "MPEG 2.5 Layer II dual channel CRC copyright", flags(frameLayout(0, 2, 32, 12000, 2), true, true, false, 0),
            300, {},
            { "115,200 bytes", "0 bytes", "00:28", "MPEG 2.5 Layer 2", "32 kbps", "300", "12000 Hz", "Dual Channel",
                "Yes", "Yes", "No", "None", "No" } },
        { "MPEG 2.5 Layer I joint stereo 50/15", flags(frameLayout(0, 1, 48, 12000, 1), false, false, false, 1), 300,
            {},
            { "57,600 bytes", "0 bytes", "00:09", "MPEG 2.5 Layer 1", "48 kbps", "300", "12000 Hz", "Joint Stereo",
                "No", "No", "No", "50/15 ms", "No" } },
    };
    TempDir dir;
    for (const Case& c : cases) {
        const QString path = dir.write(QStringLiteral("cbr.mp3"), mpegStream(c.spec, c.frames) + c.trailer);
        // Comparing one joined string puts the whole record into a failure message, and EXPECT
        // lets the remaining rows run.
        EXPECT_EQ(joined(analysePath(path)), joined(c.texts)) << c.name;
    }
}

// The average is bytes per frame × sample rate / 144, cut to whole kbps: 782,895 / 1000 × 44100 /
// 144 gives 239.7, shown as 239. The length comes from the frame count instead of the bytes: 1000
// × 1152 / 44100 is 26.1 seconds.
TEST(MpegAnalysis, VbrHeadersGiveAverageBitrateAndLength)
{
    enum Kind { Xing, Vbri };
    // A first frame with the VBR header, then half the remaining frames at a
    // low and half at a high bitrate.
    struct Case {
        const char* name;
        Kind kind;
        MpegFrameLayout first;
        // Chosen so that neither the first frame's table bitrate nor either of these two equals
        // the expected average; a result taken from a single header would therefore show up.
        int lowKbps, highKbps;
        Texts texts;
    } cases[] = {
        { "Xing MPEG 1 joint stereo", Xing, frameLayout(3, 3, 128, 44100, 1), 160, 320,
            { "782,895 bytes", "0 bytes", "00:26", "MPEG 1.0 Layer 3", "239 kbps VBR", "1000", "44100 Hz",
                "Joint Stereo", "No", "No", "No", "None", "No" } },
        { "Xing MPEG 1 mono", Xing, frameLayout(3, 3, 64, 48000, 3), 32, 128,
            { "240,096 bytes", "0 bytes", "00:24", "MPEG 1.0 Layer 3", "80 kbps VBR", "1000", "48000 Hz", "Mono", "No",
                "No", "No", "None", "No" } },
        // MPEG 2 and 2.5 Layer III frames hold 576 samples: the average uses
        // the factor 72, or bitrate and length would be off by two.
        { "Xing MPEG 2 stereo", Xing, frameLayout(2, 3, 64, 22050), 96, 160,
            { "417,395 bytes", "0 bytes", "00:26", "MPEG 2.0 Layer 3", "127 kbps VBR", "1000", "22050 Hz", "Stereo",
                "No", "No", "No", "None", "No" } },
        { "Xing MPEG 2.5 mono", Xing, frameLayout(0, 3, 32, 11025, 3), 8, 64,
            { "234,656 bytes", "0 bytes", "00:53", "MPEG 2.5 Layer 3", "35 kbps VBR", "1000", "11025 Hz", "Mono", "No",
                "No", "No", "None", "No" } },
        { "VBRI MPEG 1 joint stereo", Vbri, frameLayout(3, 3, 128, 44100, 1), 160, 320,
            { "782,895 bytes", "0 bytes", "00:26", "MPEG 1.0 Layer 3", "239 kbps VBR", "1000", "44100 Hz",
                "Joint Stereo", "No", "No", "No", "None", "No" } },
        { "VBRI MPEG 2 stereo", Vbri, frameLayout(2, 3, 64, 24000), 96, 160,
            { "383,904 bytes", "0 bytes", "00:24", "MPEG 2.0 Layer 3", "127 kbps VBR", "1000", "24000 Hz", "Stereo",
                "No", "No", "No", "None", "No" } },
    };
    const int frames = 1000;
    TempDir dir;
    for (const Case& c : cases) {
        // Both copies keep version, layer, sample rate and mode of the first frame, so the stream
        // varies in bitrate alone.
        MpegFrameLayout low = c.first, high = c.first;
        low.bitrateKbps = c.lowKbps;
        high.bitrateKbps = c.highKbps;
        const QByteArray first = c.kind == Xing ? xingFrame(c.first, frames) : vbriFrame(c.first, frames);
        // The frame with the VBR header counts as one of the 1000. The other 999 do not halve
        // evenly: 499 are low and the high stream takes the remaining 500. In the first row that
        // makes 417 + 499 × 522 + 500 × 1044 = 782,895 bytes.
        const int lows = (frames - 1) / 2;
        const QString path
            = dir.write(QStringLiteral("vbr.mp3"), first + mpegStream(low, lows) + mpegStream(high, frames - 1 - lows));
        EXPECT_EQ(joined(analysePath(path)), joined(c.texts)) << c.name;
    }
}

TEST(MpegAnalysis, UnusableVbrFrameCountShowsConstantBitrateTexts)
{
    // 0 frames, or so many that the average is below 1 kbps: the file is
    // shown with its table bitrate and the frame count from its size.
    const Texts cbr = { "417,417 bytes", "0 bytes", "00:26", "MPEG 1.0 Layer 3", "128 kbps", "1001", "44100 Hz",
        "Joint Stereo", "No", "No", "No", "None", "No" };
    TempDir dir;
    // A count of 0 allows no average, and 0xFFFFFFFF would be -1 in a signed 32-bit integer. A
    // million frames in 417,417 bytes would average about 0.13 kbps. The fallback count is 417,417
    // / 417 = 1001, which includes the frame carrying the unusable header.
    for (std::uint32_t count : { 0u, 0xFFFFFFFFu, 1000000u }) {
        for (bool vbri : { false, true }) {
            const QByteArray first = vbri ? vbriFrame(kCd, count) : xingFrame(kCd, count);
            const QString path = dir.write(QStringLiteral("v.mp3"), first + mpegStream(kCd, 1000));
            EXPECT_EQ(joined(analysePath(path)), joined(cbr)) << count << (vbri ? " VBRI" : " Xing");
        }
    }
}

TEST(MpegAnalysis, XingHeaderCountsOnlyAtTheSideInfoOffset)
{
    // "Xing" where a mono frame would have it, in a stereo MPEG 1 frame.
    QByteArray first = mpegFrame(kCd);
    // Side information follows the 4 header bytes and takes 17 bytes in an MPEG 1 mono frame but
    // 32 in one with two channels. This frame is joint stereo, so its VBR tag would belong at
    // offset 36, not at 21.
    first.replace(4 + 17, 4, "Xing");
    // In a Xing header the frame count follows 4 tag bytes and 4 flag bytes, high byte first, so
    // offset 11 is its lowest byte.
    first[4 + 17 + 11] = 100;
    TempDir dir;
    const QString path = dir.write(QStringLiteral("x.mp3"), first + mpegStream(kCd, 99));
    CMpgHeader header;
    header.Analyse(path);
    // The count is 100 whether taken from the tag or from 41,700 / 417. The bitrate tells the two
    // apart: averaged over 100 frames it would be 127 kbps, while the table value is 128.
    EXPECT_FALSE(header.IsVbr());
    EXPECT_EQ(header.FrameCount(), 100);
    EXPECT_EQ(header.Bitrate(), 128);
}

TEST(MpegAnalysis, SearchStartsBehindTheLeadingTag)
{
    const QByteArray audio = mpegStream(kCd, 100); // 41,700 bytes
    struct Case {
        const char* name;
        // The fixture's argument is the size of the whole tag, header and footer included, so it
        // is also the expected position of the first frame.
        QByteArray prefix;
        const char* position;
        const char* size;
    } cases[] = {
        { "2048-byte tag", id3v2EmptyTag(2048), "2048 bytes", "43,748 bytes" },
        { "v2.4 tag with footer", id3v2EmptyTag(1024, true), "1024 bytes", "42,724 bytes" },
        // A second tag is searched through like any other bytes.
        { "two tags in a row", id3v2EmptyTag(100) + id3v2EmptyTag(300), "400 bytes", "42,100 bytes" },
    };
    TempDir dir;
    for (const Case& c : cases) {
        const structszMpgHeader r = analysePath(dir.write(QStringLiteral("t.mp3"), c.prefix + audio));
        EXPECT_EQ(r.text(structszMpgHeader::HeaderPosition), QString::fromLatin1(c.position)) << c.name;
        EXPECT_EQ(r.text(structszMpgHeader::FileSize), QString::fromLatin1(c.size)) << c.name;
        // The count uses only the bytes from the first frame on. Dividing the whole 43,748-byte
        // file of the first row by 417 would give 104.
        EXPECT_EQ(r.text(structszMpgHeader::Frames), QStringLiteral("100")) << c.name;
    }

    // A frame inside the tag is never looked at: the tag's size says where
    // the search begins.
    QByteArray tag = id3v2EmptyTag(2048);
    // Two Layer II frames of 626 bytes in a row would satisfy the search if it started at 0. They
    // fill 500 to 1751, inside the 2048-byte tag, and replace as many bytes as they bring, so the
    // tag keeps its size. The version text would read Layer 2 if they were picked.
    tag.replace(500, 2 * 626, mpegStream(frameLayout(3, 2, 192, 44100), 2));
    const structszMpgHeader r = analysePath(dir.write(QStringLiteral("inside.mp3"), tag + audio));
    EXPECT_EQ(r.text(structszMpgHeader::HeaderPosition), QStringLiteral("2048 bytes"));
    EXPECT_EQ(r.text(structszMpgHeader::VersionLayer), QStringLiteral("MPEG 1.0 Layer 3"));

    // A tag that claims more bytes than the file has leaves no audio.
    QByteArray huge = id3v2EmptyTag(10);
    // Byte 6 is the highest of the four size bytes, which carry 7 bits each. 0x7F there stands for
    // 127 × 2^21, over 266 million bytes, so the search would have to begin far behind the end.
    huge[6] = 0x7F;
    EXPECT_EQ(joined(analysePath(dir.write(QStringLiteral("huge.mp3"), huge + audio))), invalidTexts("41,710 bytes"));
}

TEST(MpegAnalysis, JunkBeforeTheFirstFrameIsSkipped)
{
    // Junk with false syncs: a valid-looking header whose next "frame" is
    // junk, a run of 0xFF bytes and an invalid header.
    QByteArray junk(5000, '\x11');
    const QByteArray decoy = mpegFrame(frameLayout(3, 3, 64, 48000)).left(4);
    // The decoy describes a 192-byte frame, so the check for a second header lands on offset 292.
    // That is filler, and the search goes on from 101 instead of jumping ahead by a frame.
    junk.replace(100, 4, decoy);
    // Four 0xFF bytes carry the sync bits, but their bitrate index is 15, which no valid header
    // has.
    junk.replace(2000, 200, QByteArray(200, '\xFF'));
    // The sync bits are complete here too, but the layer bits are 0, the reserved value.
    junk.replace(3000, 4, QByteArray::fromHex("FFE1FFFF"));
    TempDir dir;
    const structszMpgHeader r = analysePath(dir.write(QStringLiteral("j.mp3"), junk + mpegStream(kCd, 100)));
    EXPECT_EQ(r.text(structszMpgHeader::HeaderPosition), QStringLiteral("5000 bytes"));
    EXPECT_EQ(r.text(structszMpgHeader::Frames), QStringLiteral("100")); // 41,700 / 417
    EXPECT_EQ(r.text(structszMpgHeader::Mode), QStringLiteral("Joint Stereo"));
}

// The second header only confirms that the first one is real; the record is filled from the first.
// The zeros behind it leave room for a full 4-byte header at offset 417.
TEST(MpegAnalysis, NextHeaderIsOnlyTestedForValidity)
{
    // The second header differs in version, layer and rate: still a match.
    const QByteArray file = mpegFrame(kCd) + mpegFrame(frameLayout(2, 2, 8, 16000, 3)) + QByteArray(1000, '\0');
    TempDir dir;
    const structszMpgHeader r = analysePath(dir.write(QStringLiteral("n.mp3"), file));
    EXPECT_EQ(r.text(structszMpgHeader::HeaderPosition), QStringLiteral("0 bytes"));
    EXPECT_EQ(r.text(structszMpgHeader::VersionLayer), QStringLiteral("MPEG 1.0 Layer 3"));
    EXPECT_EQ(r.text(structszMpgHeader::SampleRate), QStringLiteral("44100 Hz"));
}

// A candidate needs a complete valid header exactly one frame length further on. In the first row
// that place, offset 717, lies in the file but holds zeros; in the second it is the end of the
// file. The record then shows no audio but still gives the file size.
TEST(MpegAnalysis, NoTwoFramesInARowMeansNoAudio)
{
    TempDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* size;
    } cases[] = {
        { "lone frame followed by zeros", QByteArray(300, '\0') + mpegFrame(kCd) + QByteArray(10, '\0'), "727 bytes" },
        { "lone frame too close to the end", QByteArray(300, '\0') + mpegFrame(kCd), "717 bytes" },
        // The next header would start inside the file but is cut short.
        { "next header cut short", mpegFrame(kCd) + QByteArray::fromHex("FFFB90"), "420 bytes" },
        { "999 zero bytes", QByteArray(999, '\0'), "999 bytes" },
        { "1000 zero bytes", QByteArray(1000, '\0'), "1,000 bytes" },
        { "empty file", QByteArray(), "0 bytes" },
        { "only 0xFF bytes", QByteArray(100000, '\xFF'), "100,000 bytes" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(joined(analysePath(dir.write(QStringLiteral("a.mp3"), c.bytes))), invalidTexts(c.size)) << c.name;
}

TEST(MpegAnalysis, SearchGivesUpAtTheFirstHeaderWhoseNextFrameIsPastTheEnd)
{
    // A valid-looking header with a 1440-byte frame sits before a real
    // stream of 48-byte frames in a 1000-byte file: its next frame would lie
    // past the end, and the search ends there without audio.
    QByteArray file(1000, '\0');
    // Unlike a candidate whose next position holds junk, this one points to 1440 in a 1000-byte
    // file. That ends the whole search instead of moving it on by one byte, so the good stream at
    // 100 is not reached.
    file.replace(0, 4, mpegFrame(frameLayout(3, 3, 320, 32000)).left(4));
    // Eighteen frames of 48 bytes fill 100 to 963, which leaves the file at 1000 bytes.
    file.replace(100, 18 * 48, mpegStream(frameLayout(0, 3, 8, 12000), 18));
    TempDir dir;
    EXPECT_EQ(joined(analysePath(dir.write(QStringLiteral("q.mp3"), file))), invalidTexts("1,000 bytes"));
    // Without that header the stream is found.
    file.replace(0, 4, QByteArray(4, '\0'));
    // Same file with only the four header bytes cleared, which shows that they alone stopped the
    // search above.
    EXPECT_EQ(analysePath(dir.write(QStringLiteral("q.mp3"), file)).text(structszMpgHeader::HeaderPosition),
        QStringLiteral("100 bytes"));
}

// Length comes from the bytes and is cut to whole seconds, not derived from the frame count.
// 239,999 and 240,000 bytes both hold 1666 whole frames, yet show 00:59 and 01:00. The hours
// appear only once there is a full hour.
TEST(MpegAnalysis, PlayLengthInMinutesOrHours)
{
    // MPEG 1 Layer III, 32 kbps at 32000 Hz: 144-byte frames, 4000 bytes a
    // second. Two frames, then silence up to the wanted size.
    const MpegFrameLayout spec = frameLayout(3, 3, 32, 32000);
    struct Case {
        std::int64_t size;
        const char* length;
        const char* frames;
    } cases[] = {
        { 0 * 4000 + 288, "00:00", "2" },
        { 59 * 4000 + 3999, "00:59", "1666" },
        { 60 * 4000, "01:00", "1666" },
        { 3725 * 4000, "01:02:05", "103472" },
        { 36000 * 4000 + 17, "10:00:00", "1000000" },
    };
    TempDir dir;
    for (const auto& c : cases) {
        const QString path = dir.write(QStringLiteral("len.mp3"), mpegStream(spec, 2));
        // Growing a file this way fills it with zeros without writing them, so even the 144 MB row
        // is quick. The two real frames at the start are enough for the search, and the expected
        // texts hold only if the size was really set, hence ASSERT.
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), c.size), 0);
        const structszMpgHeader r = analysePath(path);
        EXPECT_EQ(r.text(structszMpgHeader::Length), QString::fromLatin1(c.length)) << c.size;
        EXPECT_EQ(r.text(structszMpgHeader::Frames), QString::fromLatin1(c.frames)) << c.size;
    }
}

TEST(MpegAnalysis, FileOver2GiBHasExactTexts)
{
    TempDir dir;
    const QString path = dir.write(QStringLiteral("big.mp3"), mpegStream(kCd, 2));
    // Just above the largest signed 32-bit value, 2,147,483,647. The cast comes before the shift
    // because 1 << 31 does not fit a 32-bit int.
    const std::int64_t size = (std::int64_t(1) << 31) + 100;
    if (::truncate(QFile::encodeName(path).constData(), size) != 0)
        GTEST_SKIP() << "no sparse file of 2 GiB here";
    const structszMpgHeader r = analysePath(path);
    // At 16,000 bytes a second the size gives 134,217 seconds, which is 37:16:57, and divided by
    // 417 it gives 5,149,841 frames.
    EXPECT_EQ(joined(r),
        joined(Texts { "2,147,483,748 bytes", "0 bytes", "37:16:57", "MPEG 1.0 Layer 3", "128 kbps", "5149841",
            "44100 Hz", "Joint Stereo", "No", "No", "No", "None", "No" }));
}

TEST(MpegAnalysis, FilesThatCannotBeReadShowNoAudio)
{
    TempDir dir;
    EXPECT_EQ(joined(analysePath(dir.file(QStringLiteral("missing.mp3")))), invalidTexts("0 bytes"));

    // Only ".mp3" paths (any case) are analysed.
    const QByteArray audio = mpegStream(kCd, 10);
    // The file exists and holds valid audio, but a path that is not analysed leaves even the size
    // at 0, the same record as for a missing file.
    EXPECT_EQ(joined(analysePath(dir.write(QStringLiteral("a.mp2"), audio))), invalidTexts("0 bytes"));
    EXPECT_EQ(
        analysePath(dir.write(QStringLiteral("b.mP3"), audio)).text(structszMpgHeader::NoAudio), QStringLiteral("No"));

    // What cannot be opened as a file still shows the size the file system
    // gives it.
    const QString folder = dir.file(QStringLiteral("folder.mp3"));
    // A folder with the right ending passes the name check and fails only when it is opened as a
    // file.
    ASSERT_TRUE(QDir().mkdir(folder));
    // The size of a folder depends on the file system, so the expected text is built at run time.
    const QByteArray folderSize = withThousandsSeparators(QFileInfo(folder).size()).toLatin1() + " bytes";
    EXPECT_EQ(joined(analysePath(folder)), invalidTexts(folderSize.constData()));

    const QString locked = dir.write(QStringLiteral("locked.mp3"), audio);
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Some users, such as root, can read the file regardless of its permissions, and the case
    // cannot be set up for them. GTEST_SKIP leaves the test, so this case has to stay last.
    if (QFile(locked).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions are not enforced for this user";
    EXPECT_EQ(joined(analysePath(locked)), invalidTexts("4,170 bytes"));
}

TEST(MpegAnalysis, OpenFileOverloadTakesTheCallersTagSize)
{
    // Two frames of another format lie within what the caller says is the
    // leading tag; the search begins behind it.
    const QByteArray prefix = mpegStream(frameLayout(3, 2, 192, 44100), 2) + QByteArray(48, '\0'); // 1300 bytes
    TempDir dir;
    const QString path = dir.write(QStringLiteral("o.mp3"), prefix + mpegStream(kCd, 10));
    const File file(path, File::Mode::Read);
    CMpgHeader header;
    // The tag size is taken as given: the bytes at 0 are no tag at all, and the search still
    // begins at 1300.
    header.Analyse(file, file.size(), 1300);
    EXPECT_EQ(header.HeaderPosition(), 1300);
    EXPECT_EQ(header.Bitrate(), 128);
    EXPECT_EQ(header.FrameLength(), 417);

    // The same object is used again, so the results of the first run have to be replaced. From 0
    // the two Layer II frames are found, with 192 kbps.
    header.Analyse(file, file.size(), 0);
    EXPECT_EQ(header.HeaderPosition(), 0);
    EXPECT_EQ(header.Bitrate(), 192);
}

// Goes through the loader used for folders, which has to find the tag size itself. The frame count
// again leaves out the tag: 417,000 / 417 is 1000, while the whole 419,048 bytes would give 1004.
TEST(MpegAnalysis, FolderLoadFillsTheMpegRecord)
{
    TempDir dir;
    const QString path = dir.write(QStringLiteral("load.mp3"), id3v2EmptyTag(2048) + mpegStream(kCd, 1000));
    LoadedFile loaded;
    loadFileRecords(path, loaded);
    EXPECT_EQ(joined(loaded.mpeg),
        joined(Texts { "419,048 bytes", "2048 bytes", "00:26", "MPEG 1.0 Layer 3", "128 kbps", "1000", "44100 Hz",
            "Joint Stereo", "No", "No", "No", "None", "No" }));
}

// The result covers the 10-byte header, the size it states and, from version 2.4 on, a 10-byte
// footer if flag 0x10 is set. Size bytes hold 7 bits each: 0F 76 is 15 × 128 + 118 = 2038. A wrong
// signature, a version or revision byte of FF, or a size byte with its high bit set gives 0,
// meaning no tag.
TEST(LeadingTag, SizeFromTheTagHeader)
{
    struct Case {
        const char* hex;
        std::int64_t size;
    } cases[] = {
        { "49443303000000000F76", 10 + 2038 },
        { "4944330400100000000A", 10 + 10 + 10 }, // v2.4 footer
        { "4944330300100000000A", 10 + 10 },      // the flag means nothing before 2.4
        { "49443302000000000101", 10 + 129 },
        { "494433040000 7F7F7F7F", 10 + 0x0FFFFFFF },
        { "4944330300000000 8001", 0 }, // size byte with the high bit
        { "494433FF000000000001", 0 },
        { "49443303FF0000000001", 0 },
        { "54414700000000000000", 0 },
        { "FFFB9064000000000000", 0 },
    };
    for (const Case& c : cases) {
        const QByteArray bytes = QByteArray::fromHex(QByteArray(c.hex).replace(' ', ""));
        // The function gets a bare pointer without a length, so a mistyped row must stop the test
        // before fewer than 10 bytes are passed on.
        ASSERT_EQ(bytes.size(), 10) << c.hex;
        EXPECT_EQ(id3v2TagSizeFromHeader(reinterpret_cast<const unsigned char*>(bytes.constData())), c.size) << c.hex;
    }
}

TEST(MpegRecordTexts, SizeAndLengthFormats)
{
    structszMpgHeader r;
    // The record is filled by hand, without a file. In the header's coding, version bits 3 mean
    // MPEG 1 and layer bits 1 mean Layer III, unlike the plain layer number of MpegFrameLayout.
    r.headerPosition = 0;
    r.versionBits = 3;
    r.layerBits = 1;
    struct SizeCase {
        // The rows cover the step from no separator to one and to several; the last value, 2^32,
        // does not fit into 32 bits.
        std::int64_t size;
        const char* text;
    } sizes[] = {
        { 0, "0 bytes" },
        { 999, "999 bytes" },
        { 1000, "1,000 bytes" },
        { 123456, "123,456 bytes" },
        { 1234567, "1,234,567 bytes" },
        { 4294967296LL, "4,294,967,296 bytes" },
    };
    for (const SizeCase& c : sizes) {
        r.fileSize = c.size;
        EXPECT_EQ(r.text(structszMpgHeader::FileSize), QString::fromLatin1(c.text));
    }
    struct LengthCase {
        // 3599 and 3600 lie on either side of the switch to hours, and 3725 is 1 × 3600 + 2 × 60 +
        // 5. Hours do not wrap into days: 360,000 seconds show three digits, 100:00:00.
        std::int64_t seconds;
        const char* text;
    } lengths[] = {
        { 0, "00:00" },
        { 59, "00:59" },
        { 3599, "59:59" },
        { 3600, "01:00:00" },
        { 3725, "01:02:05" },
        { 360000, "100:00:00" },
    };
    for (const LengthCase& c : lengths) {
        r.lengthSeconds = c.seconds;
        EXPECT_EQ(r.text(structszMpgHeader::Length), QString::fromLatin1(c.text));
    }
}
