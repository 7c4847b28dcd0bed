#include "workspace/ReadAhead.h"

#include "platform/FileException.h"
#include "platform/FileSystem.h"

#include <algorithm>

namespace zr {

void readFileForLoad(const QString& path, LoadedFile& out) noexcept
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
    try {
        out.path.fullPath = path;
        out.path.fileName = nameOf(path);
    } catch (...) {
    }
    out.v1.setDefault();
    out.v2.setEmpty();
    out.mpeg = structszMpgHeader();
    out.status = failure;
}

ReadAhead::ReadAhead(const std::vector<QString>& paths, std::span<LoadedFile> records, int workers, int window)
    : m_paths(paths)
    , m_slots(records)
    , m_count(int(std::min(paths.size(), records.size())))
    , m_window(std::max(window, 1))
    , m_done(std::size_t(m_count), 0)
{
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
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : 2;
}

void ReadAhead::work()
{
    for (;;) {
        int index;
        {
            std::unique_lock lock(m_mutex);
            m_workCv.wait(lock, [this] { return m_stopping || m_next >= m_count || m_next < m_consumer + m_window; });
            if (m_stopping || m_next >= m_count)
                return;
            index = m_next++;
        }
        readFileForLoad(m_paths[std::size_t(index)], m_slots[std::size_t(index)]);
        {
            const std::lock_guard lock(m_mutex);
            m_done[std::size_t(index)] = 1;
        }
        m_doneCv.notify_one();
    }
}

void ReadAhead::take(int index)
{
    if (index < 0 || index >= m_count)
        return;
    if (m_threads.empty()) {
        readFileForLoad(m_paths[std::size_t(index)], m_slots[std::size_t(index)]);
        return;
    }
    std::unique_lock lock(m_mutex);
    if (index > m_consumer) {
        m_consumer = index;
        m_workCv.notify_all();
    }
    m_doneCv.wait(lock, [&] { return m_done[std::size_t(index)] != 0; });
}

void ReadAhead::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workCv.notify_all();
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
    m_threads.clear();
}

} // namespace zr
