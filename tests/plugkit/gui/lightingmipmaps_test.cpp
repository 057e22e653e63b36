/*
 * Checks that rebuilding the lighting mipmaps only under changed boxes matches a full rebuild, and
 * how the depth map's border is handled. Maps holds a diffuse and a depth mip stack with noise at
 * level 0. regenerateEverything rebuilds every level from the full area, and repaint writes one
 * value into a box of both level-0 images. The first test repaints the same boxes in two copies,
 * rebuilds one whole and one through regenerateLightingMipmaps, then compares every level above 0.
 * The second test fills the depth border with a sentinel and checks which border pixels get
 * overwritten.
 */
#include "plugkit/gui/lightingmipmaps.h"

#include <gtest/gtest.h>

#include "boxsets.h"
#include "plugkit/graphics/fillcopy.h"

using namespace plugkit;
using boxsets::box;

namespace
{

constexpr int32_t W = 64, H = 48;
// Written into the depth border so the second test can tell which border pixels the rebuild
// replicated.
constexpr L16 depthSentinel{4242};

struct Maps
{
    Mipmap<RGBA> diffuse;
    Mipmap<L16> depth;

    Maps()
    {
        diffuse.size(5, W, H);
        depth.size(4, W, H);
        // The border is what lets the second test read columns x = -1 and x = W of level 0.
        depth.level(0).size(W, H, 1, 1, 1); // border 1, one trailing pixel
        // The fixed seed gives every Maps the same level 0, so the whole and part copies match
        // before repainting.
        boxsets::BoxSource noise(3);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
            {
                diffuse.level(0).at(x, y) = RGBA{uint8_t(noise.next(256)), uint8_t(noise.next(256)),
                                                 uint8_t(noise.next(256)), uint8_t(noise.next(256))};
                depth.level(0).at(x, y) = L16{uint16_t(noise.next(65536))};
            }
    }
};

} // namespace

void regenerateEverything(Maps& maps)
{
    Box area = box(0, 0, W, H);
    // Each pass turns the area written at level k into the area to rebuild at level k + 1. Only
    // level 0 into 1 uses the alpha-coverage filter into premultiplied RGBA; every later step uses
    // a plain box filter.
    for (int32_t k = 0; k + 1 < maps.diffuse.numLevels(); ++k)
        area = k == 0 ? generateLevelBoxAlphaCovIntoPremulRGBA(maps.diffuse.level(0),
                                                               maps.diffuse.level(1), area)
                      : generateLevelBoxRGBA(maps.diffuse.level(k), maps.diffuse.level(k + 1), area);
    // The depth stack restarts from the full level-0 area, because the diffuse loop leaves `area`
    // at the extent of the last diffuse level.
    area = box(0, 0, W, H);
    for (int32_t k = 0; k + 1 < maps.depth.numLevels(); ++k)
        area = generateLevelBoxL16(maps.depth.level(k), maps.depth.level(k + 1), area);
}

void repaint(Maps& maps, const Box& b, uint8_t value)
{
    // Alpha and red equal value and green is its complement, so each repainted box has its own
    // colour; depth gets value * 100, for example 40 gives 4000.
    fillBox<RGBA>(maps.diffuse.level(0), b, RGBA{value, uint8_t(255 - value), 9, value});
    fillBox<L16>(maps.depth.level(0), b, L16{uint16_t(value * 100)});
}

// After level 0 changes inside some boxes, rebuilding the levels below those boxes alone gives
// the same stacks as rebuilding every level whole: the alpha-weighted filter into level 1,
// plain box filters after that.
TEST(LightingMipmaps, RebuildingChangedAreasMatchesRebuildingEverything)
{
    Maps whole, part;
    regenerateEverything(whole);
    regenerateEverything(part);

    Vec<Box> areas;
    areas.pushBack(box(9, 9, 24, 20));
    areas.pushBack(box(41, 31, 42, 32)); // one odd pixel
    areas.pushBack(box(60, 0, 64, 48));  // along the right edge
    // The boxes get 40, 110 and then 180.
    uint8_t value = 40;
    for (const Box& a : areas)
    {
        repaint(whole, a, value);
        repaint(part, a, value);
        value = uint8_t(value + 70);
    }
    regenerateEverything(whole);
    // The part copy is told only about the three repainted boxes.
    regenerateLightingMipmaps(part.diffuse, part.depth, areas);

    ASSERT_EQ(part.diffuse.numLevels(), 6);
    ASSERT_EQ(part.depth.numLevels(), 5);
    // Level 0 is skipped because both copies were repainted identically there.
    for (int32_t k = 1; k < part.diffuse.numLevels(); ++k)
    {
        const OwnedImage<RGBA>& got = part.diffuse.level(k);
        for (int32_t y = 0; y < got.height(); ++y)
            for (int32_t x = 0; x < got.width(); ++x)
            {
                ASSERT_EQ(got.at(x, y), whole.diffuse.level(k).at(x, y))
                    << "diffuse level " << k << " at " << x << ", " << y;
                // Diffuse has one more level than depth, so depth is not compared at k = 5.
                if (k < part.depth.numLevels())
                {
                    ASSERT_EQ(part.depth.level(k).at(x, y), whole.depth.level(k).at(x, y))
                        << "depth level " << k << " at " << x << ", " << y;
                }
            }
    }
}

// The depth map's border is replicated only along the edges a changed box touches.
TEST(LightingMipmaps, ReplicatesDepthBordersTouchedByTheAreas)
{
    Maps maps;
    OwnedImage<L16>& depth = maps.depth.level(0);
    // y runs from -1 to H so the border's corner pixels get the sentinel as well.
    for (int32_t y = -1; y <= H; ++y)
    {
        depth.at(-1, y) = depthSentinel;
        depth.at(W, y) = depthSentinel;
    }
    Vec<Box> areas;
    areas.pushBack(box(0, 10, 5, 20)); // touches the left edge only
    regenerateLightingMipmaps(maps.diffuse, maps.depth, areas);
    // Rows 10 to 19 of the left border must now copy column 0, rows 9 and 20 just outside the box
    // keep the sentinel, and the right border stays untouched.
    for (int32_t y = 10; y < 20; ++y)
        EXPECT_EQ(depth.at(-1, y), depth.at(0, y)) << y;
    EXPECT_EQ(depth.at(-1, 9), depthSentinel);
    EXPECT_EQ(depth.at(-1, 20), depthSentinel);
    for (int32_t y = 0; y < H; ++y)
        EXPECT_EQ(depth.at(W, y), depthSentinel) << y;
}
