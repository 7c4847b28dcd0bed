#include "platform/ByteArena.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace zr;

namespace {

QByteArray pattern(int i)
{
    return QByteArray(1 + i % 300, char('a' + i % 26));
}

} // namespace

// Copies made by several threads at once each keep their own bytes; past
// the capacity the copies are ordinary byte arrays, with the same bytes.
TEST(ByteArena, CopiesFromSeveralThreadsKeepTheirBytesAndOverflowToTheHeap)
{
    for (const std::size_t capacity : { std::size_t(0), std::size_t(64) << 10, std::size_t(8) << 20 }) {
        SCOPED_TRACE(capacity);
        ByteArena arena(capacity);
        constexpr int kThreads = 4, kEach = 2000;
        std::vector<std::vector<QByteArray>> made(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    const QByteArray source = pattern(t * kEach + i);
                    made[std::size_t(t)].push_back(arena.copy(source.constData(), source.size()));
                }
            });
        for (std::thread& t : threads)
            t.join();
        for (int t = 0; t < kThreads; ++t)
            for (int i = 0; i < kEach; ++i)
                ASSERT_EQ(made[std::size_t(t)][std::size_t(i)], pattern(t * kEach + i)) << t << "/" << i;
        EXPECT_LE(arena.used(), capacity);
        EXPECT_TRUE(arena.copy("x", 0).isEmpty());
    }
}

// A copy changed through the byte array gets bytes of its own: the arena's
// bytes, which others may share, stay as they were.
TEST(ByteArena, AChangedCopyLeavesTheArenaAlone)
{
    ByteArena arena(1 << 20);
    const QByteArray a = arena.copy("abc", 3);
    QByteArray b = a;
    b[0] = 'x';
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "xbc");
}
