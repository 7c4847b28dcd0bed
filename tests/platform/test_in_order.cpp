#include "platform/InOrder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace zr;

namespace {

struct Shape {
    int count;
    int helpers;
};

} // namespace

// Every item is worked on once, and concluded once its work is done, in
// increasing order, however many threads work and whichever ends first.
TEST(InOrder, EveryItemIsWorkedOnceAndConcludedInOrder)
{
    for (const Shape run :
        { Shape { 0, 1 }, Shape { 1, 0 }, Shape { 1, 3 }, Shape { 200, 0 }, Shape { 200, 1 }, Shape { 200, 3 } }) {
        SCOPED_TRACE(testing::Message() << run.count << " items, " << run.helpers << " helpers");
        std::vector<std::atomic<int>> worked(std::size_t(run.count));
        std::vector<int> concluded;
        std::mutex threadsMutex;
        std::set<std::thread::id> threads;
        const int n = runInOrder(
            run.count, run.helpers,
            [&](int i) {
                // The first items take longest: later ones end before them.
                if (i < 3)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                worked[std::size_t(i)].fetch_add(1);
                const std::lock_guard lock(threadsMutex);
                threads.insert(std::this_thread::get_id());
            },
            [&](int i) {
                EXPECT_EQ(worked[std::size_t(i)].load(), 1) << "item " << i << " concluded before its work ended";
                concluded.push_back(i);
                return true;
            });
        EXPECT_EQ(n, run.count);
        ASSERT_EQ(int(concluded.size()), run.count);
        for (int i = 0; i < run.count; ++i) {
            EXPECT_EQ(concluded[std::size_t(i)], i);
            EXPECT_EQ(worked[std::size_t(i)].load(), 1);
        }
        if (run.helpers == 0) {
            EXPECT_LE(threads.size(), 1u);
        } else if (run.count >= 200) {
            EXPECT_GT(threads.size(), 1u) << "the helpers did not work";
        }
    }
}

// Conclusions run on the calling thread only.
TEST(InOrder, ConclusionsRunOnTheCallingThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    runInOrder(
        100, 3, [](int) {},
        [&](int) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            return true;
        });
}

// A conclusion that says stop: nothing after it is concluded, nothing is
// taken afterwards, and what was in hand was finished before the run returned.
TEST(InOrder, StoppingLeavesTheRestUntakenAndFinishesWhatIsInHand)
{
    for (const int helpers : { 0, 1, 3 }) {
        SCOPED_TRACE(helpers);
        std::atomic<int> started { 0 }, finished { 0 };
        int startedWhenStopped = 0;
        std::vector<int> concluded;
        const int n = runInOrder(
            1000, helpers,
            [&](int) {
                started.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                finished.fetch_add(1);
            },
            [&](int i) {
                concluded.push_back(i);
                if (i < 9)
                    return true;
                startedWhenStopped = started.load();
                return false;
            });
        EXPECT_EQ(n, 10);
        EXPECT_EQ(concluded.size(), 10u);
        EXPECT_EQ(started.load(), finished.load());
        // A helper takes at most one more item before it learns of the stop.
        EXPECT_LE(started.load(), startedWhenStopped + helpers);
        EXPECT_LT(started.load(), 1000);
    }
}

// An exception from a conclusion leaves the run as it came, once the
// helpers are done with their items.
TEST(InOrder, AnExceptionFromAConclusionLeavesAfterTheHelpersFinished)
{
    std::atomic<int> started { 0 }, finished { 0 };
    EXPECT_THROW(runInOrder(
                     1000, 2,
                     [&](int) {
                         started.fetch_add(1);
                         std::this_thread::sleep_for(std::chrono::microseconds(200));
                         finished.fetch_add(1);
                     },
                     [&](int i) -> bool {
                         if (i == 5)
                             throw std::runtime_error("stop");
                         return true;
                     }),
        std::runtime_error);
    EXPECT_EQ(started.load(), finished.load());
    EXPECT_LT(started.load(), 1000);
}
