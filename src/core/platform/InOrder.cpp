#include "platform/InOrder.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace zr {

int helperThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : int(std::min(cores - 1, 3u));
}

int runInOrder(int count, int helpers, const std::function<void(int)>& work, const std::function<bool(int)>& conclude)
{
    if (count <= 0)
        return 0;
    if (helpers <= 0) {
        for (int i = 0; i < count; ++i) {
            work(i);
            if (!conclude(i))
                return i + 1;
        }
        return count;
    }
    const std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[std::size_t(count)]);
    for (int i = 0; i < count; ++i)
        done[std::size_t(i)].store(0, std::memory_order_relaxed);
    // Past `count` once every item is taken, or when the run stops.
    std::atomic<int> taken { 0 };
    auto workOnNext = [&] {
        const int i = taken.fetch_add(1, std::memory_order_relaxed);
        if (i >= count)
            return false;
        work(i);
        done[std::size_t(i)].store(1, std::memory_order_release);
        done[std::size_t(i)].notify_one();
        return true;
    };
    std::vector<std::thread> threads;
    // However the calling thread leaves, no item is taken afterwards and
    // the helpers finish theirs before anything they use goes away.
    struct Join {
        std::atomic<int>& taken;
        std::vector<std::thread>& threads;
        ~Join()
        {
            taken.store(INT_MAX / 2, std::memory_order_relaxed);
            for (std::thread& t : threads)
                t.join();
        }
    } join { taken, threads };
    try {
        threads.reserve(std::size_t(helpers));
        for (int t = 0; t < helpers; ++t)
            threads.emplace_back([&] {
                while (workOnNext()) { }
            });
    } catch (const std::system_error&) {
        // No thread to spare: the calling thread does the rest alone.
    }
    for (int i = 0; i < count; ++i) {
        std::atomic<int>& itemDone = done[std::size_t(i)];
        while (itemDone.load(std::memory_order_acquire) == 0) {
            if (!workOnNext())
                itemDone.wait(0, std::memory_order_acquire);
        }
        if (!conclude(i))
            return i + 1;
    }
    return count;
}

} // namespace zr
