/*
 * Tests the pool's sizing rule, its physical-core count and the behaviour of parallelFor and
 * parallelForAsync. The pure helpers threadPoolSize and countPhysicalCoresInCpuinfo are checked
 * with fixed inputs. Real pools then check where items run, that each item runs exactly once, that
 * destruction waits for a started async loop, and that workers' writes are visible to the caller
 * after each loop.
 */
#include "plugkit/core/threadpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace plugkit;

TEST(ThreadPool, SizeIsRequestedOrCoreCountCappedByMaximum)
{
    struct Case
    {
        int requested, maximum, cores, expected;
    };
    // A zero request takes the core count and a nonzero maximum caps either value. For example,
    // {5, 3, 8} gives 3, {2, 0, 8} gives 2, and {0, 0, 0} still gives one thread.
    for (Case c : {Case{0, 3, 8, 3}, Case{0, 3, 2, 2}, Case{0, 0, 8, 8}, Case{5, 3, 8, 3},
                   Case{2, 0, 8, 2}, Case{0, 0, 0, 1}})
        EXPECT_EQ(threadPoolSize(c.requested, c.maximum, c.cores), c.expected)
            << c.requested << " " << c.maximum << " " << c.cores;
}

TEST(ThreadPool, CountsPhysicalCoresNotHardwareThreads)
{
    // Four processors share two distinct core ids under one physical id, so there are two cores.
    const char* twoCoresFourThreads = "processor\t: 0\nphysical id\t: 0\ncore id\t\t: 0\n\n"
                                      "processor\t: 1\nphysical id\t: 0\ncore id\t\t: 1\n\n"
                                      "processor\t: 2\nphysical id\t: 0\ncore id\t\t: 0\n\n"
                                      "processor\t: 3\nphysical id\t: 0\ncore id\t\t: 1\n";
    EXPECT_EQ(countPhysicalCoresInCpuinfo(twoCoresFourThreads), 2);

    // Core id 0 appears under two physical ids, so cores are told apart by the pair, not by core
    // id alone.
    const char* twoSockets = "processor : 0\nphysical id : 0\ncore id : 0\n"
                             "processor : 1\nphysical id : 1\ncore id : 0\n";
    EXPECT_EQ(countPhysicalCoresInCpuinfo(twoSockets), 2);

    // Without core topology the count is unknown and the caller falls back.
    EXPECT_EQ(countPhysicalCoresInCpuinfo("processor : 0\nBogoMIPS : 50\n"), 0);
    // Processor 1 has no core id, so the topology is incomplete and the count is 0.
    EXPECT_EQ(countPhysicalCoresInCpuinfo("processor : 0\nphysical id : 0\ncore id : 0\n"
                                          "processor : 1\nphysical id : 0\n"),
              0);
    EXPECT_EQ(countPhysicalCoresInCpuinfo(""), 0);

    // The system's own count: a core counts once, whatever else the system lists (hardware
    // threads, caches, packages).
    EXPECT_GE(physicalCoreCount(), 1);
    // hardware_concurrency returns 0 when unknown, so the upper bound is checked only when it is
    // known.
    if (std::thread::hardware_concurrency() > 0)
    {
        EXPECT_LE(unsigned(physicalCoreCount()), std::thread::hardware_concurrency());
    }
}

TEST(ThreadPool, EditorPoolRunsMinOfCoresAndThree)
{
    // The arguments are request 0, maximum 3 and default stack size, the same order as the pool
    // built in EveryItemRunsOnceOnAWorker.
    ThreadPool pool(0, 3, 0);
    EXPECT_EQ(pool.numThreads(), std::min(physicalCoreCount(), 3));
}

TEST(ThreadPool, SingleItemRunsOnTheCallerAndNoItemsRunNothing)
{
    ThreadPool pool(2);
    std::thread::id ranOn;
    int calls = 0, thread = -1;
    // A single item must run on the calling thread as thread 0; adding item + 1 also checks that
    // the item index is 0.
    pool.parallelFor(1, [&](int item, int threadIndex) {
        ranOn = std::this_thread::get_id();
        thread = threadIndex;
        calls += item + 1;
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(thread, 0);
    EXPECT_EQ(calls, 1);

    pool.parallelFor(0, [&](int, int) { ++calls; });
    auto nothing = [&](int, int) { ++calls; };
    // Zero async items must leave nothing pending, so both waits return at once.
    pool.parallelForAsync(0, nothing);
    pool.waitForCompletion();
    pool.waitForCompletion(); // nothing pending: returns at once
    EXPECT_EQ(calls, 1);
}

TEST(ThreadPool, EveryItemRunsOnceOnAWorker)
{
    struct Case
    {
        int threads;
        size_t stackSize;
        int items;
    };
    // Fewer items than workers (signalled one by one) and more (broadcast).
    for (Case c : {Case{3, 0, 2}, Case{3, 0, 3}, Case{2, 0, 100}, Case{2, 256 * 1024, 17}})
    {
        SCOPED_TRACE(c.items);
        ThreadPool pool(c.threads, 0, c.stackSize);
        ASSERT_EQ(pool.numThreads(), c.threads);
        // Items run concurrently on workers, so counters are atomic, and each must end at exactly
        // 1.
        std::vector<std::atomic<int>> runs(size_t(c.items));
        std::atomic<bool> onCaller{false}, badIndex{false};
        const std::thread::id caller = std::this_thread::get_id();
        pool.parallelFor(c.items, [&](int item, int threadIndex) {
            runs[size_t(item)].fetch_add(1);
            // Loops of more than one item must run only on workers, never on the caller.
            if (std::this_thread::get_id() == caller)
                onCaller = true;
            if (threadIndex < 0 || threadIndex >= c.threads)
                badIndex = true;
        });
        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ(runs[size_t(i)].load(), 1) << i;
        EXPECT_FALSE(onCaller);
        EXPECT_FALSE(badIndex);
    }
}

TEST(ThreadPool, DestructionFinishesTheStartedLoop)
{
    std::atomic<int> done{0};
    auto task = [&](int, int) {
        std::this_thread::yield();
        done.fetch_add(1);
    };
    {
        ThreadPool pool(2);
        // The pool is destroyed while this loop may still be running; done reaching 50 shows that
        // destruction waits for every item.
        pool.parallelForAsync(50, task);
    }
    EXPECT_EQ(done.load(), 50);
}

// Results written by the workers into plain memory must be visible to the caller once the
// loop returns, loop after loop. Each item fills a whole row, so that a caller released when
// the last item is handed out rather than finished reads a row still being written.
TEST(ThreadPoolConcurrent, RepeatedLoopsPublishTheirResults)
{
    constexpr int kRow = 256;
    ThreadPool pool(3);
    std::vector<int> results(64 * kRow);
    for (int round = 0; round < 300; ++round)
    {
        // count cycles from 2 to 64, matching the 64 rows of 256 ints in results.
        int count = 2 + round % 63;
        auto task = [&](int item, int) {
            for (int j = 0; j < kRow; ++j)
                results[size_t(item * kRow + j)] = round * 1000 + item;
        };
        // Even rounds block in parallelFor and odd rounds wait explicitly, so both completion
        // paths are checked.
        if (round % 2 == 0)
        {
            pool.parallelFor(count, task);
        }
        else
        {
            pool.parallelForAsync(count, task);
            pool.waitForCompletion();
        }
        // Item i writes round * 1000 + i in its row, so a value left from the previous round is
        // off by 1000 and cannot pass.
        for (int i = 0; i < count * kRow; ++i)
            ASSERT_EQ(results[size_t(i)], round * 1000 + i / kRow) << "round " << round;
    }
}
