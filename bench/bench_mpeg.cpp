// Cost of the MPEG analysis: per file over a folder of ordinary files (a
// leading tag, real frames), and a scan of 100 MiB without any audio.
#include "mpeg/FrameHeader.h"
#include "mpeg/MpegHeader.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Records.h"

#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace zr;
using namespace zr::test;

namespace {

constexpr int kFolderFiles = 500;

struct Folder {
    TempDir dir;
    QStringList paths;
};

const Folder& folder()
{
    static const std::unique_ptr<Folder> f = [] {
        auto f = std::make_unique<Folder>();
        MpegFrameLayout spec;
        spec.channelMode = 1;
        const QByteArray frames = mpegStream(spec, 250); // about 100 KiB of audio
        for (int i = 0; i < kFolderFiles; ++i) {
            // Tags of different sizes, so the first frame sits at different places.
            const QByteArray tag = id3v2EmptyTag(1024 + 512 * (i % 8));
            f->paths << f->dir.write(
                QStringLiteral("%1.mp3").arg(i, 4, 10, QLatin1Char('0')), tag + frames + id3v1Block({}));
        }
        return f;
    }();
    return *f;
}

void BM_AnalyseFolderPerFile(benchmark::State& state)
{
    const Folder& f = folder();
    int i = 0;
    for (auto _ : state) {
        CMpgHeader header;
        header.Analyse(f.paths[i]);
        structszMpgHeader record;
        header.BuildTexts(record);
        benchmark::DoNotOptimize(record);
        i = (i + 1) % kFolderFiles;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyseFolderPerFile);

// Random bytes hold two valid headers a frame apart now and then; break
// every such pair so that the scan has to run to the end, while the false
// syncs (valid headers without a valid next one) stay.
void breakHeaderPairs(QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype pos = 0; pos + 4 <= size; ++pos) {
            const MpegFrameHeader a = MpegFrameHeader::fromBytes(data + pos);
            if (!a.isValid())
                continue;
            const qsizetype next = pos + qsizetype(a.frameLength(a.tableBitrate()));
            if (next + 4 <= size && MpegFrameHeader::fromBytes(data + next).isValid())
                bytes[next] = 0;
        }
    }
}

// 100 MiB without audio: zero bytes, or random junk with false syncs.
void BM_JunkScan100MiB(benchmark::State& state)
{
    const bool random = state.range(0) != 0;
    static TempDir dir;
    const QString path = dir.file(random ? QStringLiteral("random.mp3") : QStringLiteral("zeros.mp3"));
    if (!QFile::exists(path)) {
        QByteArray bytes(100 * 1024 * 1024, '\0');
        if (random) {
            std::mt19937 rng(1);
            for (auto& b : bytes)
                b = char(rng());
            breakHeaderPairs(bytes);
        }
        writeAll(path, bytes);
    }
    for (auto _ : state) {
        CMpgHeader header;
        header.Analyse(path);
        if (header.HasAudio())
            state.SkipWithError("found audio in junk");
    }
    state.SetBytesProcessed(state.iterations() * 100 * 1024 * 1024);
}
BENCHMARK(BM_JunkScan100MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
