/*
 * Spreads the reading of a file list over worker threads and the consumer, which all claim indices
 * from m_next by compare-and-swap. m_consumer limits how far ahead claims may go, and m_done tells
 * take() when a record is complete. Workers sleep on m_consumer and the consumer sleeps on a
 * m_done entry, so each store to these that a sleeper may wait for is followed by a notify.
 */
#include "workspace/ReadAhead.h"

#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "platform/InOrder.h"

#include <algorithm>

namespace zr {

void readFileForLoad(const RowText& path, LoadedFile& out) noexcept
{
    CErrorStatus failure;
    try {
        loadFileRecords(path, out);
        return;
    } catch (const FileException& e) {
        failure = CErrorStatus::fromException(e);
    } catch (...) {
        // Never "OK" for a file that was not read.
        failure = CErrorStatus(0, int(FileCause::Generic));
    }
    // Copying the path can throw too, and an exception leaving this noexcept function would end
    // the program.
    try {
        out.path.fullPath = path;
        out.path.fileName = nameOf(path.toQString());
    } catch (...) {
    }
    // The failed read may have filled some records already, so all are reset.
    out.v1.setDefault();
    out.v2.setEmpty();
    out.mpeg = structszMpgHeader();
    out.status = failure;
}

ReadAhead::ReadAhead(const std::vector<RowText>& paths, std::span<LoadedFile> records, int workers, int window)
    : m_paths(paths)
    , m_slots(records)
    , m_count(int(std::min(paths.size(), records.size())))
    , m_window(std::max(window, 1))
    , m_done(new std::atomic<int>[std::size_t(m_count)])
{
    for (int i = 0; i < m_count; ++i)
        m_done[std::size_t(i)].store(0, std::memory_order_relaxed);
    workers = std::min(workers, m_count);
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this] { work(); });
}

ReadAhead::~ReadAhead()
{
    stop();
}

int ReadAhead::defaultWorkers()
{
    return helperThreads();
}

void ReadAhead::read(int index)
{
    readFileForLoad(m_paths[std::size_t(index)], m_slots[std::size_t(index)]);
    std::atomic<int>& done = m_done[std::size_t(index)];
    // The release store pairs with the acquire load in take(), making the finished record visible
    // to the consumer.
    done.store(1, std::memory_order_release);
    done.notify_all();
}

void ReadAhead::work()
{
    while (!m_stopping.load(std::memory_order_acquire)) {
        int n = m_next.load(std::memory_order_relaxed);
        if (n >= m_count)
            return;
        const int consumer = m_consumer.load(std::memory_order_acquire);
        // With a window of 256 and the consumer at 0, files 0 to 255 may be claimed; 256 has to
        // wait until the consumer reaches 1. The wait returns at once if m_consumer changed since
        // it was loaded, so no wake-up is lost.
        if (n >= consumer + m_window) {
            // Far enough ahead: sleep until the consumer moves on.
            m_consumer.wait(consumer, std::memory_order_acquire);
            continue;
        }
        // Only one thread can win index n; a loser, or a spurious failure, goes round again with
        // fresh values.
        if (m_next.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel))
            read(n);
    }
}

void ReadAhead::take(int index)
{
    if (index < 0 || index >= m_count)
        return;
    if (m_threads.empty()) {
        read(index);
        return;
    }
    if (m_consumer.load(std::memory_order_relaxed) < index) {
        m_consumer.store(index, std::memory_order_release);
        m_consumer.notify_all();
    }
    std::atomic<int>& done = m_done[std::size_t(index)];
    while (done.load(std::memory_order_acquire) == 0) {
        int n = m_next.load(std::memory_order_relaxed);
        if (n < m_count && n < index + m_window) {
            // Rather than wait for a worker, read the next unclaimed file
            // (this one, or one further on that is needed soon anyway):
            // sleeping and waking costs more than a small file.
            if (m_next.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel))
                read(n);
            continue;
        }
        // Reached when nothing within the window is left to claim, so another thread is still
        // reading this file.
        done.wait(0, std::memory_order_acquire);
    }
}

void ReadAhead::stop()
{
    m_stopping.store(true, std::memory_order_release);
    // This value lies beyond any index take() stores, so sleeping workers see a change, wake and
    // then find m_stopping set. A worker in the middle of a file finishes it before the join
    // returns.
    m_consumer.store(m_count + m_window, std::memory_order_release);
    m_consumer.notify_all();
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
    m_threads.clear();
}

} // namespace zr
