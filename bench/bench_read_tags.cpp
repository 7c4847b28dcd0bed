// Reading the records of a folder of 5,000 files (warm cache): the cost per
// file of the per-file load (leading tag, ID3v1 block, trailing tags, MPEG
// analysis), and of the tag readers alone.
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3v1.h"
#include "tags/Id3v2Reader.h"
#include "workspace/FileLoader.h"

#include <QStringList>
#include <benchmark/benchmark.h>

using namespace zr;
using namespace zr::test;

namespace {

// Times two ways of reading the same generated library: the full load of a file's records, and the
// two tag readers without the rest. The library is written to a temporary folder on the first call
// of library() and then shared by both benchmarks. One iteration goes through all the files, so
// the counters turn the time of a pass into figures per file.
constexpr int kFiles = 5000;

struct Library {
    TempDir dir;
    QStringList paths;

    Library()
    {
        // The values repeat at different intervals: file 4999 gets "Artist 49", "Album 199" and
        // track "8/12".
        for (int i = 0; i < kFiles; ++i) {
            Id3v2Layout tag;
            tag.version = 3;
            tag.padding = 1024;
            tag.frames = {
                { "TIT2", textBody(QStringLiteral("Title number %1").arg(i)) },
                { "TPE1", textBody(QStringLiteral("Artist %1").arg(i % 50)) },
                { "TALB", textBody(QStringLiteral("Album %1").arg(i % 400)) },
                { "TYER", textBody(QStringLiteral("1999")) },
                { "TRCK", textBody(QStringLiteral("%1/12").arg(i % 12 + 1)) },
                { "TCON", textBody(QStringLiteral("Rock")) },
                { "COMM", commentBody(QStringLiteral("A comment")) },
            };
            Mp3Layout mp3;
            mp3.leading = id3v2Tag(tag);
            mp3.frames = 100;
            mp3.id3v1 = id3v1Titled("Title");
            // 500 files to a folder, so f0 to f9; the last one is f9/song4999.mp3.
            paths << dir.write(QStringLiteral("f%1/song%2.mp3").arg(i / 500).arg(i), mp3File(mp3));
        }
    }
};

Library& library()
{
    // Built once per process. The benchmark functions may be entered several times while the
    // iteration count is being found, and must not write the files again.
    static Library lib;
    return lib;
}

void BM_LoadFileRecords(benchmark::State& state)
{
    Library& lib = library();
    LoadedFile f;
    for (auto _ : state) {
        for (const QString& p : lib.paths)
            loadFileRecords(p, f);
        benchmark::DoNotOptimize(f.v2.title);
    }
    state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
    // The value is scaled by the iterations, divided by the time and then inverted. Ten passes in
    // one second give 10 * 0.005 = 0.05, inverted 20 microseconds per file.
    state.counters["us/file"] = benchmark::Counter(
        double(kFiles) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Wall-clock time also counts waiting for the disk, which CPU time would miss, and the rate
// counters follow it.
BENCHMARK(BM_LoadFileRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadTagsOnly(benchmark::State& state)
{
    Library& lib = library();
    structID3v2x row;
    for (auto _ : state) {
        for (const QString& p : lib.paths) {
            structID3v11 v1 = zaroda3viv::ReadID3v1(p);
            ReadID3v2(p, row);
            benchmark::DoNotOptimize(v1.title);
        }
    }
    state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["us/file"] = benchmark::Counter(
        double(kFiles) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadTagsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
