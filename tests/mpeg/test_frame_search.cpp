#include "mpeg/FrameSearch.h"
#include "platform/File.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <random>

using namespace zr;
using namespace zr::test;

namespace {

// The search as it has always been done: one candidate position after the
// other, 4 bytes read at each; a read past the end counts as a failed read.
FirstFrame searchByteByByte(const QByteArray& bytes, std::int64_t start)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const std::int64_t size = bytes.size();
    for (std::int64_t pos = start;; ++pos) {
        if (pos >= size || pos + 4 > size)
            return {};
        const MpegFrameHeader a = MpegFrameHeader::fromBytes(data + pos);
        if (!a.isValid())
            continue;
        const std::int64_t next = pos + a.frameLength(a.tableBitrate());
        if (next >= size || next + 4 > size)
            return {};
        if (!MpegFrameHeader::fromBytes(data + next).isValid())
            continue;
        if (pos + std::int64_t(xingBytesNeeded(a)) > size)
            return {};
        FirstFrame found;
        found.position = pos;
        found.header = a;
        found.vbr = readVbrHeader(a, data + pos, std::size_t(size - pos));
        return found;
    }
}

MpegFrameLayout randomSpec(std::mt19937& rng)
{
    static const int versions[] = { 3, 2, 0 };
    static const int rates[4][3] = { { 11025, 12000, 8000 }, {}, { 22050, 24000, 16000 }, { 44100, 48000, 32000 } };
    static const int kbps[2][3][14] = {
        { { 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
            { 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
            { 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 } },
        { { 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
            { 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
            { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 } },
    };
    MpegFrameLayout s;
    s.versionBits = versions[rng() % 3];
    s.layer = 1 + int(rng() % 3);
    s.sampleRate = rates[s.versionBits][rng() % 3];
    s.bitrateKbps = kbps[s.versionBits == 3 ? 1 : 0][s.layer - 1][rng() % 14];
    s.channelMode = int(rng() % 4);
    s.padding = rng() % 2;
    s.crc = rng() % 2;
    static const int emphases[] = { 0, 1, 3 };
    s.emphasis = emphases[rng() % 3];
    return s;
}

void putHeader(QByteArray& bytes, std::int64_t at, const MpegFrameLayout& spec)
{
    const std::uint32_t h = mpegHeader(spec);
    for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
        bytes[qsizetype(at + i)] = char(h >> (24 - 8 * i));
}

// Junk with many valid-looking headers, some with a valid header where their
// next frame starts, some VBR headers, and runs of 0xFF bytes; now and then
// a candidate sits right at the end of the file or at the edge of a block.
QByteArray randomFile(std::mt19937& rng)
{
    const std::int64_t size = std::int64_t(rng() % (300 * 1024));
    QByteArray bytes(size, '\0');
    // Files differ in how thick 0xFF bytes lie (0: none but the candidates).
    static const unsigned ffOneIn[] = { 0, 256, 64, 5 };
    const unsigned ff = ffOneIn[rng() % 4];
    for (auto& b : bytes) {
        b = char(ff != 0 && rng() % ff == 0 ? 0xFF : rng() % 256);
        if (ff == 0 && b == char(0xFF))
            b = 0;
    }
    if (size < 8)
        return bytes;
    const int candidates = int(rng() % 40);
    for (int i = 0; i < candidates; ++i) {
        std::int64_t at;
        switch (rng() % 4) {
        case 0: // around the block edges of the search
            at = std::int64_t(4 * 1024 + (rng() % 4) * 60 * 1024) + std::int64_t(rng() % 64) - 32;
            break;
        case 1: // close to the end
            at = size - 1 - std::int64_t(rng() % 3000);
            break;
        default:
            at = std::int64_t(rng() % std::uint32_t(size));
        }
        if (at < 0 || at >= size)
            continue;
        const MpegFrameLayout spec = randomSpec(rng);
        putHeader(bytes, at, spec);
        const std::int64_t next = at + mpegFrameLength(spec);
        // Frame lengths of the search and of the fixtures differ for a few
        // Layer I rates; either is fine for a candidate.
        if (rng() % 3 == 0)
            putHeader(bytes, next + std::int64_t(rng() % 3) - 1, randomSpec(rng));
        if (rng() % 4 == 0 && at + 60 < size) {
            const char* tag = rng() % 2 ? "Xing" : "VBRI";
            const std::int64_t vbrAt = at + 4 + (rng() % 2 ? 32 : mpegSideInfoSize(spec));
            std::memcpy(bytes.data() + vbrAt, tag, 4);
        }
    }
    return bytes;
}

} // namespace

TEST(FrameSearch, BlockSearchFindsWhatTheByteByByteSearchFinds)
{
    TempDir dir;
    std::mt19937 rng(20240611);
    const int rounds = 400;
    int found = 0, vbr = 0;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray bytes = randomFile(rng);
        const QString path = dir.write(QStringLiteral("r.mp3"), bytes);
        const File file(path, File::Mode::Read);
        for (std::int64_t start : { std::int64_t(0), std::int64_t(rng() % (bytes.size() + 1)) }) {
            const FirstFrame expected = searchByteByByte(bytes, start);
            const FirstFrame actual = findFirstFrame(file, bytes.size(), start);
            ASSERT_EQ(actual.position, expected.position) << "round " << round << " start " << start;
            ASSERT_EQ(actual.header, expected.header) << "round " << round;
            ASSERT_EQ(actual.vbr.kind, expected.vbr.kind) << "round " << round;
            ASSERT_EQ(actual.vbr.frames, expected.vbr.frames) << "round " << round;
            // The same when the caller hands over the first bytes it read.
            const QByteArray prefix = bytes.left(qsizetype(rng() % (bytes.size() + 1)));
            const FirstFrame withPrefix = findFirstFrame(file, bytes.size(), start, prefix);
            ASSERT_EQ(withPrefix.position, expected.position) << "round " << round << " prefix " << prefix.size();
            ASSERT_EQ(withPrefix.header, expected.header) << "round " << round;
            ASSERT_EQ(withPrefix.vbr.frames, expected.vbr.frames) << "round " << round;
            found += expected.found();
            vbr += expected.vbr.found();
        }
    }
    // The generator must exercise both outcomes, or the comparison says little.
    EXPECT_GT(found, 50);
    EXPECT_GT(vbr, 5);
    EXPECT_LT(found, 2 * rounds - 50);
}

TEST(FrameSearch, FrameAcrossEveryBlockEdge)
{
    // A stream placed at each offset around the points where the search
    // reads its next block (8 KiB first, then 64 KiB, each keeping 4 KiB of
    // look-ahead) and one long frame or the look-ahead before them.
    const MpegFrameLayout spec = [] {
        MpegFrameLayout s;
        s.versionBits = 2;
        s.layer = 2;
        s.bitrateKbps = 160;
        s.sampleRate = 16000;
        s.padding = true; // 1441 bytes, one of the longest frames
        return s;
    }();
    const QByteArray stream = mpegStream(spec, 3);
    TempDir dir;
    for (std::int64_t edge : { 4 * 1024, 64 * 1024, 124 * 1024 }) {
        for (std::int64_t around : { edge - 4096, edge - 1441, edge }) {
            for (std::int64_t at = std::max<std::int64_t>(around - 6, 0); at <= around + 6; ++at) {
                const QByteArray bytes = QByteArray(at, '\0') + stream;
                const File file(dir.write(QStringLiteral("e.mp3"), bytes), File::Mode::Read);
                EXPECT_EQ(findFirstFrame(file, bytes.size(), 0).position, at) << at;
            }
        }
    }
}

TEST(FrameSearch, FileShorterThanItsSizeGivesNoFrame)
{
    // The file shrank after its size was taken: the missing bytes cannot be
    // read, and the search ends without a frame instead of reading garbage.
    QByteArray bytes(100000, '\0');
    TempDir dir;
    const File file(dir.write(QStringLiteral("s.mp3"), bytes), File::Mode::Read);
    EXPECT_FALSE(findFirstFrame(file, 200000, 0).found());
    EXPECT_FALSE(findFirstFrame(File(), 1000, 0).found());
}
