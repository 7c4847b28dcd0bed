// Loads a folder (with its subfolders) into a Workspace, as the window does,
// and prints what the loaded lists cost: the resident memory after the load
// minus the resident memory before it (the workspace that a window holds),
// the peak during the load minus the same baseline, both per file, and the
// load time.
//
//   load_memory FOLDER [THREADS]
//
// Output (one line, key=value): files, seconds, us_per_file, held_bytes,
// held_per_file, peak_bytes, peak_per_file.
#include "frontend/FrontEnd.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

// VmRSS or VmHWM of this process in bytes.
long long statusBytes(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long long kb = 0;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':')
            kb = std::atoll(line + n + 1);
    std::fclose(f);
    return kb * 1024;
}

// Resets the peak so that VmHWM measures from here.
void resetPeak()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: load_memory FOLDER [THREADS]\n");
        return 2;
    }
    zr::SilentFrontEnd frontEnd;
    zr::Workspace workspace(frontEnd);
    workspace.setRecurse(true);
    if (argc > 2)
        workspace.setLoaderThreads(std::atoi(argv[2]));
    const QString folder = QString::fromLocal8Bit(argv[1]);

    malloc_trim(0);
    resetPeak();
    const long long before = statusBytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const zr::LoadResult result = workspace.OpenFolder(folder);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const long long peak = statusBytes("VmHWM");
    malloc_trim(0);
    const long long after = statusBytes("VmRSS");
    const long long n = std::max(result.loaded, 1);
    std::printf("files=%d seconds=%.3f us_per_file=%.2f held_bytes=%lld held_per_file=%lld peak_bytes=%lld "
                "peak_per_file=%lld\n",
        result.loaded, seconds, seconds * 1e6 / double(n), after - before, (after - before) / n, peak - before,
        (peak - before) / n);
    return 0;
}
