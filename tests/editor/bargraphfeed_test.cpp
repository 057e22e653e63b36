#include "editor/bargraphfeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vellox;

TEST(BargraphFeed, BlockPeakSetsBothColumns)
{
    BargraphFeed feed(-119.0f, 6.0f);
    EXPECT_EQ(feed.getValue(0), 0.0f);
    std::vector<float> block(256, 0.1f);
    block[77] = -1.0f; // the peak is taken from absolute values
    feed.sendLinearValueToUI(block.data(), int(block.size()), 48000.0f);
    EXPECT_FLOAT_EQ(feed.getValue(0), 119.0f / 125.0f);
    EXPECT_EQ(feed.getValue(0), feed.getValue(1));

    // Each block replaces the level: no hold, no decay.
    std::vector<float> quiet(64, 0.0f);
    feed.sendLinearValueToUI(quiet.data(), int(quiet.size()), 48000.0f);
    EXPECT_EQ(feed.getValue(0), 0.0f);
    EXPECT_EQ(feed.getValue(1), 0.0f);

    // A block without frames changes nothing.
    feed.sendLinearValueToUI(block.data(), 0, 48000.0f);
    EXPECT_EQ(feed.getValue(0), 0.0f);

    // Not-a-number samples light nothing; an infinite one is full scale.
    std::vector<float> odd = {std::nanf(""), 0.5f};
    feed.sendLinearValueToUI(odd.data(), 2, 48000.0f);
    EXPECT_EQ(feed.getValue(0), 0.0f);
    odd = {0.5f, INFINITY};
    feed.sendLinearValueToUI(odd.data(), 2, 48000.0f);
    EXPECT_EQ(feed.getValue(0), 1.0f);
}

TEST(BargraphFeed, ScratchIsReservedAndGrowsOnlyForLongerBlocks)
{
    BargraphFeed feed(-119.0f, 12.0f);
    std::vector<float> block(2000, 0.25f);
    struct Step
    {
        int frames, capacity;
    };
    const Step steps[] = {{1, 512}, {512, 512}, {600, 600}, {600, 600}, {100, 600}, {1999, 1999}, {512, 1999}};
    for (const Step& s : steps)
    {
        feed.sendLinearValueToUI(block.data(), s.frames, 44100.0f);
        EXPECT_EQ(feed.scratchCapacity(), s.capacity) << s.frames;
    }
}

TEST(BargraphFeed, ValuesArrivingKeepTheMeterRepainting)
{
    BargraphFeed feed(-119.0f, 6.0f);
    std::vector<float> block(512, 0.5f);
    EXPECT_FALSE(feed.animate(1.0 / 60));
    // 512 frames store four items in the FIFO (one in 128).
    feed.sendLinearValueToUI(block.data(), 512, 48000.0f);
    EXPECT_TRUE(feed.animate(1.0 / 60));
}

TEST(BargraphFeed, GoesDarkAfterAQuietSpell)
{
    BargraphFeed feed(-119.0f, 6.0f);
    std::vector<float> block(128, 1.0f);
    feed.sendLinearValueToUI(block.data(), 128, 48000.0f);
    const float lit = feed.getValue(0);
    ASSERT_GT(lit, 0.0f);

    // Ticks of 0.1 s: lit through 0.2 s of quiet, dark from 0.3 s on, and the change repaints
    // once. The value itself is kept.
    bool repaint = feed.animate(0.1); // the block arrives
    EXPECT_TRUE(repaint);
    EXPECT_FALSE(feed.animate(0.1));
    EXPECT_FALSE(feed.animate(0.1));
    EXPECT_EQ(feed.shownValue(0), lit);
    EXPECT_TRUE(feed.animate(0.1000001));
    EXPECT_TRUE(feed.isDark());
    EXPECT_EQ(feed.shownValue(0), 0.0f);
    EXPECT_EQ(feed.shownValue(1), 0.0f);
    EXPECT_EQ(feed.getValue(0), lit);
    EXPECT_FALSE(feed.animate(5.0));

    // The next block lights it again at the next tick.
    feed.sendLinearValueToUI(block.data(), 128, 48000.0f);
    EXPECT_TRUE(feed.animate(1.0 / 60));
    EXPECT_FALSE(feed.isDark());
    EXPECT_EQ(feed.shownValue(0), lit);

    // Blocks at every tick keep it lit however long it runs.
    for (int tick = 0; tick < 600; ++tick)
    {
        feed.sendLinearValueToUI(block.data(), 128, 48000.0f);
        feed.animate(1.0 / 60);
    }
    EXPECT_FALSE(feed.isDark());
}

// Audio that filled the FIFO, then stopped: at 60 ticks a second the meter repaints while
// lit, goes dark within 0.3 s and a tick, and from then on repaints nothing (the FIFO's stale
// items are not drained one a tick for seconds).
TEST(BargraphFeed, StopsRepaintingOnceDarkWhateverTheFifoHeld)
{
    BargraphFeed feed(-119.0f, 6.0f);
    std::vector<float> block(8192, 0.5f);
    for (int k = 0; k < 8; ++k) // far more than the FIFO holds
        feed.sendLinearValueToUI(block.data(), 8192, 48000.0f);
    const double tick = 1.0 / 60;
    double seconds = 0.0;
    int repaints = 0;
    while (!feed.isDark() && seconds < 1.0)
    {
        repaints += feed.animate(tick) ? 1 : 0;
        seconds += tick;
    }
    EXPECT_TRUE(feed.isDark());
    EXPECT_LE(seconds, BargraphFeed::kDarkAfterSeconds + 2 * tick);
    EXPECT_GT(repaints, 1);
    for (int k = 0; k < 120; ++k)
        EXPECT_FALSE(feed.animate(tick)) << "tick " << k << " after going dark";
}
