#pragma once

#include "workspace/FileLoader.h"

#include <atomic>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace zr {

// Reads files into their records on worker threads, a bounded distance
// ahead of the one consumer that takes them in order. The consumer (the
// thread that runs the load and talks to the front end) calls take(i) for
// i = 0, 1, 2, ...; it returns once file i is read, and reads files itself
// while it would otherwise wait. Every record is written by exactly one
// thread into its own slot, so the result is that of reading the files one
// after another; only the wall time differs. Files are claimed with an
// atomic counter; threads only sleep (and so only make system calls) when
// there is nothing to claim.
//
// With 0 workers, take() reads the file itself.
class ReadAhead {
public:
    ReadAhead(const std::vector<RowText>& paths, std::span<LoadedFile> records, int workers, int window = 256);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Waits until file `index` is read (indices in increasing order).
    void take(int index);
    // Stops the workers (files read ahead are simply not taken) and waits
    // for them.
    void stop();

    // How many workers suit this machine: one fewer than the cores (the
    // consumer reads too), at most three.
    static int defaultWorkers();

private:
    void work();
    void read(int index);

    const std::vector<RowText>& m_paths;
    std::span<LoadedFile> m_slots;
    const int m_count;
    const int m_window;
    std::unique_ptr<std::atomic<int>[]> m_done; // 1 once the file is read
    std::atomic<int> m_next { 0 };              // the next file to claim
    std::atomic<int> m_consumer { 0 };          // the file the consumer takes next
    std::atomic<bool> m_stopping { false };
    std::vector<std::thread> m_threads;
};

// Reads one file for the load. Never throws: a failure that escapes the
// per-file reader leaves default records and an error status.
void readFileForLoad(const RowText& path, LoadedFile& out) noexcept;

} // namespace zr
