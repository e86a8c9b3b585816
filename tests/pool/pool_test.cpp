#include "pool/pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace zorvane::pool {
namespace {

// Restores the pool's thread count when a test is done with it.
class PoolTest : public ::testing::Test {
protected:
    void TearDown() override { shared().setThreads(m_before); }

private:
    int m_before = shared().threads();
};

constexpr int kThreadCounts[] = {1, 2, 3, 8, 15};

TEST_F(PoolTest, EveryPieceIsTakenOnceWhateverTheThreads)
{
    for (const int threads : kThreadCounts) {
        shared().setThreads(threads);
        for (const int count : {0, 1, 2, 7, 1000}) {
            std::vector<std::atomic<int>> taken(static_cast<std::size_t>(count));
            forEach(count, [&](int k) { taken[static_cast<std::size_t>(k)].fetch_add(1); });
            for (int k = 0; k < count; ++k)
                ASSERT_EQ(taken[static_cast<std::size_t>(k)].load(), 1) << threads << " threads, " << count << " pieces";
        }
    }
}

TEST_F(PoolTest, ATeamHasNoMoreThreadsThanAsked)
{
    for (const int threads : kThreadCounts) {
        shared().setThreads(threads);
        for (const int most : {1, 2, 100}) {
            std::mutex mutex;
            std::set<std::thread::id> seen;
            forEach(
                64,
                [&](int) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    const std::lock_guard lock(mutex);
                    seen.insert(std::this_thread::get_id());
                },
                most);
            EXPECT_LE(static_cast<int>(seen.size()), std::min(threads, most)) << threads << " threads";
        }
    }
}

// Work shared within shared work, as the overlays share theirs inside the two
// overlays made side by side: every level is done, and nothing waits for ever.
TEST_F(PoolTest, NestedTeamsFinish)
{
    for (const int threads : kThreadCounts) {
        shared().setThreads(threads);
        std::atomic<int> leaves{0};
        forEach(6, [&](int) {
            forEach(5, [&](int) { forEach(4, [&](int) { leaves.fetch_add(1); }); });
        });
        EXPECT_EQ(leaves.load(), 6 * 5 * 4) << threads << " threads";
        std::atomic<int> sides{0};
        both([&] { forEach(50, [&](int) { sides.fetch_add(1); }); },
             [&] { forEach(50, [&](int) { sides.fetch_add(1); }); });
        EXPECT_EQ(sides.load(), 100);
    }
}

TEST_F(PoolTest, AFailingPieceReachesTheCallerOnceAllHaveReturned)
{
    for (const int threads : kThreadCounts) {
        shared().setThreads(threads);
        std::atomic<int> running{0};
        std::atomic<int> afterwards{-1};
        const auto run = [&] {
            forEach(40, [&](int k) {
                running.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                running.fetch_sub(1);
                if (k == 7)
                    throw std::runtime_error("piece 7");
            });
        };
        try {
            run();
            ADD_FAILURE() << "no exception with " << threads << " threads";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "piece 7");
            afterwards = running.load();
        }
        EXPECT_EQ(afterwards.load(), 0) << threads << " threads";
        // The pool goes on working.
        std::atomic<int> count{0};
        forEach(100, [&](int) { count.fetch_add(1); });
        EXPECT_EQ(count.load(), 100);
    }
}

TEST_F(PoolTest, BesideRunsMineOnThisThreadAndTheOtherOnce)
{
    for (const int threads : kThreadCounts) {
        shared().setThreads(threads);
        std::thread::id mine;
        std::atomic<int> others{0};
        beside([&] { mine = std::this_thread::get_id(); }, [&] { others.fetch_add(1); });
        EXPECT_EQ(mine, std::this_thread::get_id());
        EXPECT_EQ(others.load(), 1);
    }
}

TEST_F(PoolTest, PostedTasksRunInTurnOffTheCaller)
{
    shared().setThreads(2);
    std::mutex mutex;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    std::atomic<int> done{0};
    for (int k = 0; k < 5; ++k) {
        shared().post([&, k] {
            {
                const std::lock_guard lock(mutex);
                order.push_back(k);
                threads.insert(std::this_thread::get_id());
            }
            // A posted task may share its work as any other.
            std::atomic<int> pieces{0};
            forEach(20, [&](int) { pieces.fetch_add(1); });
            if (pieces.load() == 20)
                done.fetch_add(1);
        });
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (done.load() < 5 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(done.load(), 5);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
}

struct Memory {
    Memory() { ++made; }
    static inline int made = 0;
    std::vector<int> values = std::vector<int>(1000);
};

// Working memory given back is taken again instead of made anew, and no more of a
// kind are kept than two or the threads.
TEST_F(PoolTest, KeptMemoryIsHandedOn)
{
    for (const int threads : {2, 3}) {
        shared().setThreads(threads);
        std::vector<std::unique_ptr<Memory>> taken;
        for (int k = 0; k < 5; ++k)
            taken.push_back(shared().take<Memory>());
        for (auto& m : taken)
            shared().give(std::move(m));
        Memory::made = 0;
        for (auto& m : taken)
            m = shared().take<Memory>();
        EXPECT_EQ(Memory::made, 5 - threads);
        for (auto& m : taken)
            shared().give(std::move(m));
    }
}

TEST(Threads, CountsAreWholeNumbersFromOneTo256)
{
    const struct {
        const char* text;
        std::optional<int> threads;
    } cases[] = {{"1", 1},          {"8", 8},        {"256", 256},     {"015", 15},
                 {"0", std::nullopt}, {"257", std::nullopt}, {"", std::nullopt}, {"-1", std::nullopt},
                 {"+4", std::nullopt}, {" 4", std::nullopt}, {"4 ", std::nullopt}, {"4x", std::nullopt},
                 {"1000", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(parseThreads(c.text), c.threads) << '"' << c.text << '"';
}

TEST(Threads, TheEnvironmentSetsTheDefault)
{
    const char* before = std::getenv("ZORVANE_THREADS");
    const std::string kept = before ? before : "";
    ASSERT_EQ(setenv("ZORVANE_THREADS", "3", 1), 0);
    EXPECT_EQ(defaultThreads(), 3);
    ASSERT_EQ(setenv("ZORVANE_THREADS", "many", 1), 0);
    EXPECT_EQ(defaultThreads(), std::min(processorsAvailable(), kMostThreads));
    if (before)
        setenv("ZORVANE_THREADS", kept.c_str(), 1);
    else
        unsetenv("ZORVANE_THREADS");
}

#if defined(__linux__)
// The processors this process may run on, not the machine's: a process held to one
// processor counts one.
TEST(Threads, TheAffinityMaskCountsNotTheMachine)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    const int cpu = sched_getcpu();
    ASSERT_GE(cpu, 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int counted = processorsAvailable();
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(counted, 1);
}
#endif

} // namespace
} // namespace zorvane::pool
