// The per-file work of the format engines, measured over many different
// names: a batch of tens of thousands of files runs each of these once per
// file.
#include "formats/CaseCorrection.h"
#include "formats/DirFormatParse.h"
#include "formats/FolderLevels.h"
#include "formats/FormatParse.h"
#include "formats/MatchName.h"
#include "formats/NameBuilder.h"

#include <benchmark/benchmark.h>

using namespace zr;

namespace {

// Times the steps of the format engines one by one. Case correction and name matching walk through
// 1000 generated names, while level pairing and name building repeat one fixed input. Where a
// format is needed it is parsed before the loop, so its cost is left out; the last benchmark
// measures that parsing by itself.
QStringList sampleNames(int n)
{
    QStringList names;
    // For example, i = 100 gives "2. the_band number 100 feat. dj someone - a song called 700
    // (live at mcdonald's)". The leading number stays within 1 to 99.
    for (int i = 0; i < n; ++i)
        names << QStringLiteral("%1. the_band number %2 feat. dj someone - a song called %3 (live at mcdonald's)")
                     .arg(i % 99 + 1)
                     .arg(i)
                     .arg(i * 7);
    return names;
}

void BM_CorrectCase(benchmark::State& state)
{
    const QStringList names = sampleNames(1000);
    // Built once outside the loop, so setting up the word list is not part of the cost per name.
    const CaseCorrector corrector(defaultCaseWords());
    qsizetype i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(corrector.correct(names.at(i++ % names.size())));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CorrectCase);

void BM_MatchName(benchmark::State& state)
{
    const QStringList names = sampleNames(1000);
    CFormatParse parse(QStringLiteral("<Track>. <Artist> - <Title>"));
    parse.Parse();
    const CParsedFormat format = parse.result();
    qsizetype i = 0;
    // The index wraps after the last name: call number 1001 uses name 0 again.
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchName(names.at(i++ % names.size()), format));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchName);

void BM_PairLevels(benchmark::State& state)
{
    CDirFormatParse parse(QStringLiteral("<Current Folder>/<Artist>/<Year> - <Album>/"));
    // Parse() has to run before result() is taken.
    parse.Parse();
    const CParsedDirFormat format = parse.result();
    const QString path = QStringLiteral("/home/user/Music/Some Band/2001 - Some Album/01 - Song.mp3");
    for (auto _ : state)
        benchmark::DoNotOptimize(PairLevels(format, path));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PairLevels);

void BM_BuildFileName(benchmark::State& state)
{
    CFormatParse parse(QStringLiteral("<Track> - <Artist> - <Album> - <Title>"));
    parse.Parse();
    const CParsedFormat format = parse.result();
    structID3v2x r;
    r.noTag = 0;
    r.artist = QStringLiteral("Some Band");
    r.album = QStringLiteral("Some Album");
    // The colon and the question mark are not allowed in Windows file names, which gives
    // CleanFileName something to work on.
    r.title = QStringLiteral("A Song: Called Something?");
    r.track = QStringLiteral("3/12");
    RenameOptions options;
    options.useLeadingZeros = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(CleanFileName(BuildName(format, r, options, NameKind::FileName)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildFileName);

void BM_ParseDirFormat(benchmark::State& state)
{
    for (auto _ : state) {
        // A new parser per iteration, so its construction is timed together with Parse().
        CDirFormatParse parse(QStringLiteral("<Current Folder>/<Genre>/<Artist>/<Year> - <Album>/"));
        benchmark::DoNotOptimize(parse.Parse());
    }
}
BENCHMARK(BM_ParseDirFormat);

} // namespace

BENCHMARK_MAIN();
