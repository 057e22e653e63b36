/*
 * Checks replicateBordersTouching on a small L16 image whose border starts out holding a stale
 * marker. Each test builds a fresh DepthMap, replicates against a box, and then compares every
 * pixel of the padded area with what it should hold. Interior pixels must never change. Border
 * pixels beside an edge the box touches must take the value of the nearest interior pixel, and all
 * other border pixels must keep the marker.
 */
#include "plugkit/graphics/replicateborders.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace plugkit;

namespace
{

constexpr uint16_t kStale = 0xDEAD;

// A depth map level 0 (border 1, one trailing pixel) whose pixel (x, y) holds 100 y + x and
// whose border is stale.
struct DepthMap
{
    OwnedImage<L16> image{5, 4, 1, 1, 1};
    DepthMap()
    {
        // The loops cover the whole padded area. x runs from -1 to 6, so column 5 of the right
        // border and column 6, the trailing pixel, are both checked; y runs from -1 to 4.
        for (int32_t y = -1; y < 5; ++y)
            for (int32_t x = -1; x < 7; ++x)
                image.at(x, y).l = inside(x, y) ? uint16_t(100 * y + x) : kStale;
    }
    static bool inside(int32_t x, int32_t y) { return x >= 0 && x < 5 && y >= 0 && y < 4; }
    uint16_t clamped(int32_t x, int32_t y) const
    {
        // Gives the value the nearest interior pixel holds. For example, clamped(6, -1) is 100 * 0
        // + 4 = 4, and clamped(-1, 4) is 100 * 3 + 0 = 300.
        return uint16_t(100 * std::clamp(y, 0, 3) + std::clamp(x, 0, 4));
    }
};

} // namespace

TEST(ReplicateBordersTouching, WholePictureFillsEveryBorderPixelFromTheNearestEdge)
{
    DepthMap d;
    // A box covering the whole picture touches all four edges, so every border pixel, corners and
    // trailing column included, is expected to be replicated.
    replicateBordersTouching(d.image, Box{{0, 0}, {5, 4}});
    for (int32_t y = -1; y < 5; ++y)
        for (int32_t x = -1; x < 7; ++x)
            EXPECT_EQ(d.image.at(x, y).l, d.clamped(x, y)) << x << "," << y;
}

TEST(ReplicateBordersTouching, OnlyTouchedEdgesWithinTheBoxSpan)
{
    struct Case
    {
        const char* what;
        Box box;
        // Border pixels expected to be replicated.
        bool (*replicated)(int32_t x, int32_t y);
    };
    // Along each touched edge, the replicated span follows the box's span and reaches into a
    // corner only where the box reaches that end. The clipped-box case expects the box to be
    // limited to the picture first: its x range becomes 0..2, so the bottom row is replicated for
    // x up to 1, plus the corner at x = -1.
    const Case cases[] = {
        {"left edge, rows 1 and 2", Box{{0, 1}, {2, 3}},
         [](int32_t x, int32_t y) { return x == -1 && (y == 1 || y == 2); }},
        {"top and right edges with their corner", Box{{3, 0}, {5, 2}},
         [](int32_t x, int32_t y) { return (y == -1 && x >= 3) || (x >= 5 && y <= 1); }},
        {"bottom edge, clipped box", Box{{-7, 3}, {2, 40}},
         [](int32_t x, int32_t y) { return (y == 4 && x <= 1) || (x == -1 && y >= 3); }},
        {"interior box touches nothing", Box{{1, 1}, {4, 3}},
         [](int32_t, int32_t) { return false; }},
        {"empty box on an edge", Box{{0, 0}, {0, 4}}, [](int32_t, int32_t) { return false; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DepthMap d;
        replicateBordersTouching(d.image, c.box);
        for (int32_t y = -1; y < 5; ++y)
            for (int32_t x = -1; x < 7; ++x)
            {
                const uint16_t expected = DepthMap::inside(x, y) ? uint16_t(100 * y + x)
                                          : c.replicated(x, y)   ? d.clamped(x, y)
                                                                 : kStale;
                EXPECT_EQ(d.image.at(x, y).l, expected) << x << "," << y;
            }
    }
}

TEST(ReplicateBordersTouching, ImagesWithoutBorderOrPixelsAreLeftAlone)
{
    // The image is built with only a width and height and no border arguments; the call must leave
    // its interior pixel as it was.
    OwnedImage<L16> plain(3, 3);
    plain.at(1, 1).l = 5;
    replicateBordersTouching(plain, Box{{0, 0}, {3, 3}});
    EXPECT_EQ(plain.at(1, 1).l, 5);
    // A zero-size picture with a border; the test only requires that the call returns.
    OwnedImage<L16> none(0, 0, 1, 1, 1);
    replicateBordersTouching(none, Box{{0, 0}, {3, 3}});
}
