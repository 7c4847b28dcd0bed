// The live examples of the format editors are worked out on every keystroke:
// each must stay far below a frame (16 ms) so typing never stutters.
#include "commands/FormatExamples.h"
#include "workspace/FileLoader.h"

#include <benchmark/benchmark.h>

using namespace zr;

namespace {

// Times three example functions on one sample file, each with a fixed format text. Every benchmark
// calls sampleFile() before its loop, so building the record stays out of the timing. The filename
// and directory examples get just the full path, while the rename example gets the whole record
// and reads it as ListKind::V1, which is why the v1 fields are filled in here.
LoadedFile sampleFile()
{
    LoadedFile file;
    file.path.fileName = QStringLiteral("07. Aurora Lane - Northern Lights (Live at the Harbour).mp3");
    // Built from the file name set just before, so that line has to come first for the two to
    // agree.
    file.path.fullPath = QStringLiteral("/home/user/Music/Aurora Lane/2019 - Polar Nights/CD1/") + file.path.fileName;
    file.v1.noTag = 0;
    file.v1.title = QStringLiteral("Northern Lights (Live at the Harbour)");
    file.v1.artist = QStringLiteral("Aurora Lane");
    file.v1.album = QStringLiteral("Polar Nights");
    file.v1.year = QStringLiteral("2019");
    file.v1.track = QStringLiteral("7");
    return file;
}

void BM_FilenameExample(benchmark::State& state)
{
    const LoadedFile file = sampleFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FilenameFormatExample(QStringLiteral("<Track>. <Artist> - <Title>"), file.path.fullPath));
}
BENCHMARK(BM_FilenameExample);

void BM_DirectoryExample(benchmark::State& state)
{
    const LoadedFile file = sampleFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(DirectoryFormatExample(
            QStringLiteral("<Current Folder>/<Artist>/<Year> - <Album>/<Ignore>/"), file.path.fullPath));
}
BENCHMARK(BM_DirectoryExample);

void BM_RenameExample(benchmark::State& state)
{
    const LoadedFile file = sampleFile();
    RenameOptions options;
    // The sample's track is the single digit 7, so the option has a number to pad.
    options.useLeadingZeros = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(RenameExample(QStringLiteral("<Track> - <Artist> - <Title>"),
            QStringLiteral("<Current Folder>/<Artist>/<Album>/"), file, ListKind::V1, options));
}
BENCHMARK(BM_RenameExample);

} // namespace

BENCHMARK_MAIN();
