#include "plugkit/gui/dirtyrectlist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "boxsets.h"

using namespace plugkit;
using boxsets::box;

namespace plugkit
{
// Holds a list's lock on this thread, as a marking thread would.
struct DirtyRectListProbe
{
    static void lock(DirtyRectList& list) { list.mutex_.lock(); }
    static void unlock(DirtyRectList& list) { list.mutex_.unlock(); }
};
} // namespace plugkit

namespace
{

std::vector<Box> contents(DirtyRectList& list)
{
    Vec<Box> out;
    list.copyRectangles(out);
    return boxsets::toStd(out);
}

void addAll(DirtyRectList& list, std::initializer_list<Box> boxes)
{
    for (const Box& b : boxes)
        list.addRect(b);
}

} // namespace

TEST(DirtyRectList, AddingKeepsBoxesDisjoint)
{
    struct Case
    {
        const char* what;
        std::initializer_list<Box> added;
        std::vector<Box> expected; // exact order
    };
    const Case cases[] = {
        {"overlap: the listed box keeps its top and left pieces, the new box stays whole",
         {box(0, 0, 10, 10), box(5, 5, 15, 15)},
         {box(0, 0, 10, 5), box(0, 5, 5, 10), box(5, 5, 15, 15)}},
        {"a covered box adds nothing", {box(0, 0, 10, 10), box(2, 2, 5, 5)}, {box(0, 0, 10, 10)}},
        {"the same box twice", {box(1, 2, 3, 4), box(1, 2, 3, 4)}, {box(1, 2, 3, 4)}},
        {"a covering box replaces the boxes it covers",
         {box(0, 0, 2, 2), box(5, 5, 6, 6), box(40, 40, 41, 41), box(0, 0, 10, 10)},
         {box(40, 40, 41, 41), box(0, 0, 10, 10)}},
        {"empty boxes are ignored", {box(3, 3, 3, 8), box(0, 0, 4, 4), box(9, 1, 12, 1)},
         {box(0, 0, 4, 4)}},
        {"touching boxes stay as they are", {box(0, 0, 4, 4), box(4, 0, 8, 4)},
         {box(0, 0, 4, 4), box(4, 0, 8, 4)}},
        {"a band through the middle leaves the top and bottom",
         {box(0, 0, 10, 10), box(-5, 4, 15, 6)},
         {box(0, 0, 10, 4), box(0, 6, 10, 10), box(-5, 4, 15, 6)}},
    };
    for (const Case& c : cases)
    {
        DirtyRectList list;
        addAll(list, c.added);
        EXPECT_EQ(contents(list), c.expected) << c.what;
    }
}

TEST(DirtyRectList, RandomMarkingCoversExactlyWhatWasMarked)
{
    for (uint32_t seed = 1; seed <= 30; ++seed)
    {
        boxsets::BoxSource source(seed);
        DirtyRectList list;
        std::vector<Box> marked;
        const int count = 1 + int(source.next(40));
        for (int i = 0; i < count; ++i)
        {
            marked.push_back(source.nextBox(50, 40, 20));
            if (source.next(2) == 0)
                list.addRect(marked.back());
            else
                ASSERT_TRUE(list.tryAddRect(marked.back()));
        }
        EXPECT_EQ(boxsets::checkDisjointCover(marked, contents(list), 50, 40), "")
            << "seed " << seed;
    }
}

TEST(DirtyRectList, PullEmptiesTheListAndAppends)
{
    DirtyRectList list;
    addAll(list, {box(0, 0, 1, 1), box(2, 2, 3, 3)});
    Vec<Box> out;
    out.pushBack(box(9, 9, 10, 10));
    list.pullAllRectangles(out);
    EXPECT_EQ(boxsets::toStd(out),
              (std::vector<Box>{box(9, 9, 10, 10), box(0, 0, 1, 1), box(2, 2, 3, 3)}));
    EXPECT_TRUE(contents(list).empty());

    // A box pulled out no longer covers anything: adding it again lists it again.
    list.addRect(box(0, 0, 1, 1));
    EXPECT_EQ(contents(list), (std::vector<Box>{box(0, 0, 1, 1)}));
}

TEST(DirtyRectList, TryAddRefusesWithoutWaitingWhileAnotherThreadHoldsTheLock)
{
    DirtyRectList list;
    list.addRect(box(0, 0, 4, 4));
    std::atomic<int> step{0};
    std::thread holder(
        [&]
        {
            DirtyRectListProbe::lock(list);
            step = 1;
            while (step.load() != 2)
                std::this_thread::yield();
            DirtyRectListProbe::unlock(list);
        });
    while (step.load() != 1)
        std::this_thread::yield();
    EXPECT_FALSE(list.tryAddRect(box(10, 10, 20, 20)));
    EXPECT_TRUE(list.tryAddRect(box(5, 5, 5, 9))); // empty: nothing to add, no lock needed
    step = 2;
    holder.join();

    EXPECT_EQ(contents(list), (std::vector<Box>{box(0, 0, 4, 4)}));
    EXPECT_TRUE(list.tryAddRect(box(10, 10, 20, 20)));
    EXPECT_EQ(contents(list), (std::vector<Box>{box(0, 0, 4, 4), box(10, 10, 20, 20)}));
}

// tryAddRect never grows the storage: it refuses what the reserved room cannot hold, and
// accepts covered boxes (which need no room) even when the list is full.
TEST(DirtyRectList, TryAddRefusesRatherThanGrowTheStorage)
{
    DirtyRectList list;
    const size_t capacity = list.capacity();
    ASSERT_GE(capacity, DirtyRectList::reservedBoxes);
    // A full list of 1 x 1 boxes on every other column of row 0.
    for (size_t i = 0; i < capacity; ++i)
        ASSERT_TRUE(list.tryAddRect(box(int32_t(2 * i), 0, int32_t(2 * i + 1), 1)));

    EXPECT_FALSE(list.tryAddRect(box(0, 5, 1, 6))) << "a new disjoint box needs one more slot";
    EXPECT_TRUE(list.tryAddRect(box(2, 0, 3, 1))) << "an already listed box needs no room";
    // Covering two boxes frees two slots and the new box takes one.
    EXPECT_TRUE(list.tryAddRect(box(0, 0, 3, 1)));
    EXPECT_EQ(list.capacity(), capacity);
    EXPECT_EQ(contents(list).size(), capacity - 1);

    // The blocking add grows the storage instead.
    list.addRect(box(0, 5, 1, 6));
    list.addRect(box(0, 7, 1, 8));
    EXPECT_EQ(contents(list).size(), capacity + 1);
    EXPECT_GT(list.capacity(), capacity);
}

// A box that splits listed boxes needs room for their pieces before any of them is removed.
TEST(DirtyRectList, TryAddCountsThePiecesOfSplitBoxes)
{
    DirtyRectList list;
    const size_t capacity = list.capacity();
    // capacity - 2 tall boxes, then a wide band across two of them: each of those two is cut
    // into a top and a bottom piece, so the list needs capacity + 1 slots.
    for (size_t i = 0; i + 2 < capacity; ++i)
        list.addRect(box(int32_t(2 * i), 0, int32_t(2 * i + 1), 10));
    EXPECT_FALSE(list.tryAddRect(box(0, 4, 3, 5)));
    EXPECT_EQ(contents(list).size(), capacity - 2);
    // Across one box: one more piece and the band itself make capacity.
    EXPECT_TRUE(list.tryAddRect(box(0, 4, 2, 5)));
    EXPECT_EQ(contents(list).size(), capacity);
    EXPECT_EQ(list.capacity(), capacity);
}

TEST(DirtyRectList, SteadyStateMarkingKeepsItsStorage)
{
    DirtyRectList list;
    const size_t capacity = list.capacity();
    Vec<Box> pulled;
    pulled.reserve(DirtyRectList::reservedBoxes);
    boxsets::BoxSource source(7);
    for (int frame = 0; frame < 50; ++frame)
    {
        for (int i = 0; i < 30; ++i)
            list.addRect(source.nextBox(1200, 632, 120));
        pulled.clearContents();
        list.pullAllRectangles(pulled);
    }
    EXPECT_EQ(list.capacity(), capacity);
}

// Several threads mark while the owner pulls: every marked pixel ends up pulled, and what one
// pull returns is disjoint.
TEST(DirtyRectList, ConcurrentMarkingAndPulling)
{
    constexpr int32_t W = 64, H = 64;
    DirtyRectList list;
    std::atomic<int> running{3};
    std::vector<std::vector<Box>> marked(3);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back(
            [&, t]
            {
                boxsets::BoxSource source(uint32_t(100 + t));
                for (int i = 0; i < 400; ++i)
                {
                    const Box b = source.nextBox(W, H, 12);
                    if (t == 2) // the non-blocking marker retries as its fallback would
                        while (!list.tryAddRect(b))
                            std::this_thread::yield();
                    else
                        list.addRect(b);
                    marked[size_t(t)].push_back(b);
                }
                --running;
            });

    std::vector<int> pulledCover(size_t(W * H), 0);
    bool disjoint = true;
    auto pullOnce = [&]
    {
        Vec<Box> out;
        list.pullAllRectangles(out);
        const std::vector<int> counts = boxsets::coverCounts(boxsets::toStd(out), W, H);
        for (size_t i = 0; i < counts.size(); ++i)
        {
            disjoint = disjoint && counts[i] <= 1;
            pulledCover[i] += counts[i];
        }
    };
    while (running.load() > 0)
        pullOnce();
    for (std::thread& t : threads)
        t.join();
    pullOnce();

    EXPECT_TRUE(disjoint);
    std::vector<Box> all;
    for (const auto& m : marked)
        all.insert(all.end(), m.begin(), m.end());
    const std::vector<int> want = boxsets::coverCounts(all, W, H);
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(want[i] > 0, pulledCover[i] > 0) << "pixel " << i;
}
