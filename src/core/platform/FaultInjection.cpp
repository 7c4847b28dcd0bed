/*
 * Counts the file layer's operations under a mutex and picks the one that must fail. Arming,
 * counting and disarming each zero the counters, so the n-th operation is counted from the latest
 * of these calls. The relaxed flags only let the inactive path skip the lock; the state behind
 * them is read under the mutex.
 */
#include "platform/FaultInjection.h"

#include <atomic>
#include <mutex>

namespace zr::faults {

namespace {
std::atomic<bool> g_active { false };
std::mutex g_mutex;
bool g_armed = false;
Op g_op = Op::Write;
int g_nth = 0;
int g_err = 0;
bool g_short = false;
int g_counts[kOpCount] = {};
std::atomic<bool> g_hasHook { false };
std::function<void(const QString&)> g_hook;
} // namespace

void setBeforeCommitHook(std::function<void(const QString& path)> hook)
{
    std::lock_guard lock(g_mutex);
    g_hasHook.store(bool(hook), std::memory_order_relaxed);
    g_hook = std::move(hook);
}

void beforeCommit(const QString& path)
{
    if (!g_hasHook.load(std::memory_order_relaxed))
        return;
    // The hook runs from a copy outside the lock, so it may itself write files or replace the hook
    // without deadlocking on g_mutex.
    std::function<void(const QString&)> hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    if (hook)
        hook(path);
}

void arm(Op op, int nth, int err, bool shortWrite)
{
    std::lock_guard lock(g_mutex);
    g_armed = true;
    g_op = op;
    g_nth = nth;
    g_err = err;
    g_short = shortWrite;
    for (int& c : g_counts)
        c = 0;
    g_active.store(true, std::memory_order_relaxed);
}

void disarm()
{
    std::lock_guard lock(g_mutex);
    g_armed = false;
    for (int& c : g_counts)
        c = 0;
    g_active.store(false, std::memory_order_relaxed);
}

void startCounting()
{
    std::lock_guard lock(g_mutex);
    g_armed = false;
    for (int& c : g_counts)
        c = 0;
    g_active.store(true, std::memory_order_relaxed);
}

int count(Op op)
{
    std::lock_guard lock(g_mutex);
    return g_counts[static_cast<int>(op)];
}

bool shouldFail(Op op, int& err, bool& shortWrite)
{
    if (!g_active.load(std::memory_order_relaxed))
        return false;
    std::lock_guard lock(g_mutex);
    const int n = ++g_counts[static_cast<int>(op)];
    // Equality makes the failure happen once: with nth = 3 the third operation fails and the
    // fourth passes, while counting goes on.
    if (g_armed && op == g_op && n == g_nth) {
        err = g_err;
        shortWrite = g_short;
        return true;
    }
    return false;
}

} // namespace zr::faults
