// Start-up and exit cost of the settings: parse a full settings file and
// load the model, and save the model into it, as the program does once each.
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <benchmark/benchmark.h>

using namespace zr::settings;

namespace {

// A file as a long-used program leaves it: every key, twenty stored formats
// of each kind and some lines of its user's own.
QByteArray fullFile()
{
    Settings st;
    for (int i = 0; i < 20; ++i) {
        st.formats.file.stored << QStringLiteral("<Artist> - <Album> - %1 <Title>").arg(i);
        st.formats.dir.stored << QStringLiteral("<Current Folder>/<Artist>/%1/<Album>/").arg(i);
    }
    zr::IniFile ini = zr::IniFile::fromBytes("; my notes\n[Mine]\na=1\nb=2\n");
    SaveAllSettings(ini, st);
    return ini.toBytes();
}

void BM_LoadAllSettings(benchmark::State& state)
{
    const QByteArray bytes = fullFile();
    for (auto _ : state) {
        const zr::IniFile ini = zr::IniFile::fromBytes(bytes);
        Settings st = LoadAllSettings(ini, {});
        benchmark::DoNotOptimize(st);
    }
}
BENCHMARK(BM_LoadAllSettings);

void BM_SaveAllSettings(benchmark::State& state)
{
    const QByteArray bytes = fullFile();
    const zr::IniFile loaded = zr::IniFile::fromBytes(bytes);
    Settings st = LoadAllSettings(loaded, {});
    st.prefs.preserveTime = !st.prefs.preserveTime;
    for (auto _ : state) {
        zr::IniFile ini = loaded;
        SaveAllSettings(ini, st);
        QByteArray out = ini.toBytes();
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SaveAllSettings);

} // namespace

BENCHMARK_MAIN();
