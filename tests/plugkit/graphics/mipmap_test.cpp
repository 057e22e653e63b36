/*
 * Tests the sizes of the mipmap chain and the functions that rebuild one level from the level
 * above. Each function takes a box of changed pixels in the previous level and returns the box it
 * rewrote in the next. A sentinel colour in the next level shows which pixels were actually
 * written.
 */
#include "plugkit/graphics/mipmap.h"

#include <gtest/gtest.h>

#include "plugkit/graphics/fillcopy.h"
#include "testpictures.h"

using namespace plugkit;

TEST(Mipmap, LevelCountAndSizes)
{
    struct Case
    {
        const char* what;
        int32_t maxLevel, width, height, levels, lastWidth, lastHeight;
    };
    // Level k is (width >> k) × (height >> k), and levels stop before a side reaches 0: 40 × 5
    // gives 40 × 5, 20 × 2, 10 × 1 and stops since 5 >> 3 = 0.
    const Case cases[] = {
        {"diffuse map of the editor", 5, 1200, 632, 6, 37, 19},
        {"depth map of the editor", 4, 1200, 632, 5, 75, 39},
        {"material map", 0, 1200, 632, 1, 1200, 632},
        {"height runs out first", 5, 40, 5, 3, 10, 1},
        {"one pixel", 5, 1, 1, 1, 1, 1},
        {"nothing to halve", 3, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mipmap<RGBA> mipmap;
        mipmap.size(c.maxLevel, c.width, c.height);
        ASSERT_EQ(mipmap.numLevels(), c.levels);
        for (int32_t k = 0; k < c.levels; ++k)
        {
            EXPECT_EQ(mipmap.level(k).width(), c.width >> k);
            EXPECT_EQ(mipmap.level(k).height(), c.height >> k);
            EXPECT_EQ(mipmap.level(k).border(), 0);
        }
        EXPECT_EQ(mipmap.level(c.levels - 1).width(), c.lastWidth);
        EXPECT_EQ(mipmap.level(c.levels - 1).height(), c.lastHeight);
    }
}

TEST(Mipmap, LevelCountNeverDecreasesAndSurplusLevelsHoldNothing)
{
    Mipmap<L16> depth;
    depth.size(4, 1200, 632);
    // All five levels remain; 6 >> 3 = 0 leaves levels 3 and 4 at 0 × 0.
    depth.size(4, 6, 6); // supports three levels only
    ASSERT_EQ(depth.numLevels(), 5);
    EXPECT_EQ(depth.level(2).width(), 1);
    EXPECT_EQ(depth.level(3).width(), 0);
    EXPECT_EQ(depth.level(4).height(), 0);
    // Regenerating every level over the whole picture stays inside every level.
    Box area{{0, 0}, {6, 6}};
    for (int32_t k = 0; k + 1 < depth.numLevels(); ++k)
        area = generateLevelBoxL16(depth.level(k), depth.level(k + 1), area);
    EXPECT_TRUE(area.empty());
}

TEST(Mipmap, AreaBelowRoundsOutward)
{
    // Minimum halves round down and maximum halves round up, down meaning towards negative
    // infinity: 7 gives 4, −3 gives −2.
    EXPECT_EQ(mipAreaBelow(Box{{3, 4}, {7, 8}}), (Box{{1, 2}, {4, 4}}));
    EXPECT_EQ(mipAreaBelow(Box{{0, 0}, {1, 1}}), (Box{{0, 0}, {1, 1}}));
    EXPECT_EQ(mipAreaBelow(Box{{-3, 0}, {2, 2}}), (Box{{-2, 0}, {1, 1}}));
}

namespace
{

// Marks pixels of the next level that a generator has not written.
constexpr RGBA kUntouched{7, 7, 7, 7};

struct Levels
{
    OwnedImage<RGBA> previous{8, 6};
    OwnedImage<RGBA> next{4, 3};
    Levels() { fillBox<RGBA>(next, Box{{0, 0}, {4, 3}}, kUntouched); }
};

} // namespace

TEST(Mipmap, BoxFilterAveragesEachBlockWithRounding)
{
    Levels l;
    l.previous.at(2, 0) = rgba(0, 10, 255, 1);
    l.previous.at(3, 0) = rgba(1, 10, 255, 2);
    l.previous.at(2, 1) = rgba(0, 11, 255, 2);
    l.previous.at(3, 1) = rgba(1, 11, 254, 2);
    // The block at x 2..3, y 0..1 is exactly next pixel (1, 0); each channel sums four values and
    // adds 2 before dividing by 4.
    const Box rebuilt = generateLevelBoxRGBA(l.previous, l.next, Box{{2, 0}, {4, 2}});
    EXPECT_EQ(rebuilt, (Box{{1, 0}, {2, 1}}));
    EXPECT_EQ(l.next.at(1, 0), rgba(1, 11, 255, 2)); // (2+2)/4, (42+2)/4, (1019+2)/4, (7+2)/4
    EXPECT_EQ(l.next.at(0, 0), kUntouched);
    EXPECT_EQ(l.next.at(2, 0), kUntouched);
    EXPECT_EQ(l.next.at(1, 1), kUntouched);
}

TEST(Mipmap, AlphaCoverageLevelIsPremultipliedAndIgnoresTransparentColour)
{
    Levels l;
    // One opaque white pixel and three transparent red ones.
    l.previous.at(0, 0) = rgba(255, 255, 255, 255);
    l.previous.at(1, 0) = rgba(255, 0, 0, 0);
    l.previous.at(0, 1) = rgba(255, 0, 0, 0);
    l.previous.at(1, 1) = rgba(255, 0, 0, 0);
    // Half-covered blue block.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 2; x < 4; ++x)
            l.previous.at(x, y) = rgba(0, 0, 200, 128);
    const Box rebuilt =
        generateLevelBoxAlphaCovIntoPremulRGBA(l.previous, l.next, Box{{0, 0}, {4, 2}});
    EXPECT_EQ(rebuilt, (Box{{0, 0}, {2, 1}}));
    // Colours are weighted by alpha before averaging, so the transparent red adds nothing: 255 / 4
    // = 63.75 rounds to 64 in every channel.
    EXPECT_EQ(l.next.at(0, 0), rgba(64, 64, 64, 64));
    EXPECT_EQ(l.next.at(1, 0), rgba(0, 0, 100, 128)); // 200 x 128 / 255 = 100.4
    EXPECT_EQ(l.next.at(2, 0), kUntouched);
}

TEST(Mipmap, CubicLevelKeepsConstantsAndRebuildsOneMorePixelAround)
{
    Levels l;
    fillBox<RGBA>(l.previous, Box{{0, 0}, {8, 6}}, rgba(90, 180, 45, 255));
    const Box rebuilt = generateLevelCubicRGBA(l.previous, l.next, Box{{4, 2}, {6, 4}});
    // The changed block lies under next pixel (2, 1); the cubic filter rewrites one more pixel on
    // each side, (1, 0)..(4, 3), which fits the 4 × 3 level.
    EXPECT_EQ(rebuilt, (Box{{1, 0}, {4, 3}}));
    forEachPixel<RGBA>(
        l.next,
        [&](int32_t x, int32_t y, RGBA p) {
            EXPECT_EQ(p, rebuilt.contains(x, y) ? rgba(90, 180, 45, 255) : kUntouched)
                << x << "," << y;
        });

    // A single bright pixel spreads with weights 3 x 3 / 64 onto the pixel above it.
    fillBox<RGBA>(l.previous, Box{{0, 0}, {8, 6}}, rgba(0, 0, 0, 0));
    l.previous.at(3, 3) = rgba(255, 64, 0, 128);
    generateLevelCubicRGBA(l.previous, l.next, Box{{0, 0}, {8, 6}});
    // Per axis the pixel weighs 3 for the next pixel above it and 1 for its neighbour, out of 8;
    // alpha is (128 × 9 + 32) >> 6 = 18.
    EXPECT_EQ(l.next.at(1, 1), rgba(36, 9, 0, 18)); // (255 x 9 + 32) >> 6 = 36
    EXPECT_EQ(l.next.at(2, 1), rgba(12, 3, 0, 6));  // weight 3 x 1
    EXPECT_EQ(l.next.at(0, 0), rgba(0, 0, 0, 0));
}

TEST(Mipmap, DepthBoxFilterRoundsAndClipsToTheLevels)
{
    OwnedImage<L16> previous(5, 3), next(2, 1);
    fillBox<L16>(previous, Box{{0, 0}, {5, 3}}, L16{65535});
    previous.at(1, 1).l = 65534;
    // The requested box reaches far outside and is clipped to the 2 × 1 level.
    const Box rebuilt = generateLevelBoxL16(previous, next, Box{{-10, -10}, {100, 100}});
    EXPECT_EQ(rebuilt, (Box{{0, 0}, {2, 1}}));
    EXPECT_EQ(next.at(0, 0).l, 65535); // (4 x 65535 - 1 + 2) >> 2
    EXPECT_EQ(next.at(1, 0).l, 65535);
    // A box of width 0 rebuilds nothing.
    EXPECT_TRUE(generateLevelBoxL16(previous, next, Box{{3, 3}, {3, 9}}).empty());
}
