#pragma once

#include "workspace/FileLoader.h"

#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace zr {

// Reads files into their records on worker threads, a bounded distance
// ahead of the one consumer that takes them in order. The consumer (the
// thread that runs the load and talks to the front end) calls take(i) for
// i = 0, 1, 2, ...; it returns once file i is read. Every record is written
// by exactly one worker into its own slot, so the result is that of reading
// the files one after another; only the wall time differs.
//
// With 0 workers, take() reads the file itself.
class ReadAhead {
public:
    ReadAhead(const std::vector<QString>& paths, std::span<LoadedFile> records, int workers, int window = 64);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Waits until file `index` is read (indices in increasing order).
    void take(int index);
    // Stops the workers (files read ahead are simply not taken) and waits
    // for them.
    void stop();

    // How many workers suit this machine: up to two, none on one core.
    static int defaultWorkers();

private:
    void work();

    const std::vector<QString>& m_paths;
    std::span<LoadedFile> m_slots;
    const int m_count;
    const int m_window;
    std::mutex m_mutex;
    std::condition_variable m_workCv;
    std::condition_variable m_doneCv;
    std::vector<char> m_done;
    int m_next = 0;      // next file a worker claims
    int m_consumer = 0;  // the file the consumer waits for
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// Reads one file for the load. Never throws: a failure that escapes the
// per-file reader leaves default records and an error status.
void readFileForLoad(const QString& path, LoadedFile& out) noexcept;

} // namespace zr
