// Row operations of a list over 100,000 files held in memory: sorting by the
// different rules, reading every cell as a view would, finding a row by path,
// filtering.
#include "frontend/FrontEnd.h"
#include <QFile>
#include "workspace/Export.h"
#include "workspace/RowFilter.h"
#include "workspace/Workspace.h"

#include <benchmark/benchmark.h>

using namespace zr;

namespace {

Workspace& bigWorkspace()
{
    static SilentFrontEnd fe;
    static Workspace ws(fe);
    static bool filled = false;
    if (!filled) {
        std::vector<LoadedFile> files(100000);
        for (int i = 0; i < int(files.size()); ++i) {
            LoadedFile& f = files[std::size_t(i)];
            const int album = i / 12;
            f.path.fullPath = QStringLiteral("/music/Artist %1/Album %2/%3 - Song number %4.mp3")
                                  .arg(album / 8)
                                  .arg(album)
                                  .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                  .arg((i * 7919) % 100000);
            f.path.fileName
                = f.path.fullPath.toQString().mid(f.path.fullPath.toQString().lastIndexOf(QLatin1Char('/')) + 1);
            f.v1.title = QStringLiteral("Song number %1").arg((i * 7919) % 100000);
            f.v1.artist = QStringLiteral("Artist %1").arg(album / 8);
            f.v1.album = QStringLiteral("Album %1").arg(album);
            f.v1.year = QString::number(1960 + i % 60);
            f.v1.track = QString::number(i % 12 + 1);
            f.v1.genre = QStringLiteral("Rock");
            f.v1.noTag = i % 5 == 0;
            f.mpeg.fileSize = 3000000 + (i * 104729) % 5000000;
            f.mpeg.headerPosition = 1024;
            f.mpeg.lengthSeconds = 100 + i % 400;
            f.mpeg.bitrate = 128;
            f.mpeg.sampleRate = 44100;
            f.mpeg.versionBits = 3;
            f.mpeg.layerBits = 1;
        }
        ws.adoptFiles(std::move(files));
        filled = true;
    }
    return ws;
}

void BM_SortColumn(benchmark::State& state)
{
    FileList& list = bigWorkspace().list(ListKind::V1);
    const int column = int(state.range(0));
    bool ascending = true;
    for (auto _ : state) {
        list.setSortColumn(column, ascending);
        list.SortItems();
        ascending = !ascending;
    }
    state.SetLabel(columnNames(ListKind::V1).at(column).toStdString());
}
// FileName (text), Artist (three texts), Album (text and number), Year
// (number), FilePath (folder and name), FileSize (number after commas).
BENCHMARK(BM_SortColumn)->Arg(0)->Arg(2)->Arg(3)->Arg(4)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_AllCellTexts(benchmark::State& state)
{
    const FileList& list = bigWorkspace().list(ListKind::V1);
    for (auto _ : state) {
        qsizetype total = 0;
        for (int r = 0; r < list.rowCount(); ++r)
            for (int c = 0; c < list.columnCount(); ++c)
                total += list.cellText(r, c).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_AllCellTexts)->Unit(benchmark::kMillisecond);

void BM_FindRowByPath(benchmark::State& state)
{
    const FileList& list = bigWorkspace().list(ListKind::V1);
    const QString path = list.GetItemPath(list.rowCount() - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.FindRowByPath(path));
}
BENCHMARK(BM_FindRowByPath)->Unit(benchmark::kMillisecond);

// The rows a filter keeps, as the filter box asks while the user types: a
// plain word (every column's text), one column's text, an empty cell.
void BM_Filter(benchmark::State& state)
{
    const FileList& list = bigWorkspace().list(ListKind::V1);
    static const char* const texts[] = { "song number 4711", "artist:\"artist 12\"", "comment:" };
    const char* text = texts[state.range(0)];
    const std::optional<RowFilter> filter = RowFilter::parse(ListKind::V1, QString::fromLatin1(text));
    for (auto _ : state)
        benchmark::DoNotOptimize(filter->matchingRows(list));
    state.SetLabel(text);
}
BENCHMARK(BM_Filter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Export Data of every row with the default columns, written to a file
// (0: tab-separated, 1: CSV).
void BM_ExportAllRows(benchmark::State& state)
{
    FileList& list = bigWorkspace().list(ListKind::V1);
    list.selection().selectAll();
    const auto format = exporting::Format(state.range(0));
    const QString path = QStringLiteral("/tmp/zr-bench-export") + exporting::fileSuffix(format);
    SilentFrontEnd fe;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            exporting::exportSelectedRows(list, defaultExportColumns(ListKind::V1), path, fe, format));
    QFile::remove(path);
    state.SetLabel(format == exporting::Format::Csv ? "csv" : "tab");
}
BENCHMARK(BM_ExportAllRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The text alone, without progress and file.
void BM_ExportText(benchmark::State& state)
{
    FileList& list = bigWorkspace().list(ListKind::V1);
    list.selection().selectAll();
    const QList<int> rows = list.selection().rows();
    for (auto _ : state)
        benchmark::DoNotOptimize(exporting::exportText(list, defaultExportColumns(ListKind::V1), rows));
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
