#include "plugkit/canvas/arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace plugkit;

namespace
{
constexpr float kPi = 3.14159265f;
}

TEST(Arc, SweepPerDirection)
{
    struct Case
    {
        float start, end;
        bool anticlockwise;
        float sweep;
    };
    const Case cases[] = {
        {0, kTwoPi, false, kTwoPi},
        {0, 3 * kPi, false, kTwoPi},       // more than a turn: one full circle
        {1, 1, false, 0},                  // nothing
        {0, -kPi / 2, false, 3 * kPi / 2}, // clockwise the long way round
        {0, kPi / 2, true, -3 * kPi / 2},  // anticlockwise the long way round
        {0, -kTwoPi, true, -kTwoPi},       // full circle anticlockwise
        {0, 4 * kPi, true, 0},             // a clockwise multiple of a turn
        {kPi / 4, 9 * kPi / 4 + 0.5f, false, kTwoPi},
        {-kPi / 2, kPi / 2, false, kPi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(arcSweep(c.start, c.end, c.anticlockwise), c.sweep, 1e-5f)
            << c.start << " -> " << c.end << (c.anticlockwise ? " anticlockwise" : "");
}

TEST(Arc, OneSegmentPerStartedQuarterTurn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float sweep;
        int segments;
    };
    const Case cases[] = {
        {0, 0},    {0.001f, 1}, {kPi / 2, 1}, {kPi / 2 + 0.02f, 2}, {kPi, 2},
        {-kPi, 2}, {kTwoPi, 4}, {-kTwoPi, 4}, {1e30f, 4},           {nan, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(arcSegmentCount(c.sweep), c.segments) << c.sweep;
}

// 0 to 2 pi clockwise is four quarter cubics whose ends lie on the circle at the quarter
// points and whose control points sit k = 4/3 tan(pi / 8) r along the tangents.
TEST(Arc, FullCircleIsFourCubics)
{
    std::vector<ArcCubic> cubics;
    const float x = 10, y = -4, r = 3;
    forEachArcCubic(x, y, r, 0.0f, arcSweep(0.0f, kTwoPi, false),
                    [&](const ArcCubic& c) { cubics.push_back(c); });
    ASSERT_EQ(cubics.size(), 4u);
    const float k = 4.0f / 3.0f * std::tan(kPi / 8) * r;
    const PointF ends[4] = {{x, y + r}, {x - r, y}, {x, y - r}, {x + r, y}};
    PointF start{x + r, y};
    for (int i = 0; i < 4; ++i)
    {
        const ArcCubic& c = cubics[size_t(i)];
        EXPECT_NEAR(c.end.x, ends[i].x, 1e-5f) << i;
        EXPECT_NEAR(c.end.y, ends[i].y, 1e-5f) << i;
        EXPECT_NEAR(std::hypot(c.control1.x - start.x, c.control1.y - start.y), k, 1e-5f) << i;
        EXPECT_NEAR(std::hypot(c.control2.x - c.end.x, c.control2.y - c.end.y), k, 1e-5f) << i;
        // Tangents are perpendicular to the radius.
        EXPECT_NEAR((c.control1.x - start.x) * (start.x - x) +
                        (c.control1.y - start.y) * (start.y - y),
                    0.0f, 1e-4f)
            << i;
        start = c.end;
    }
    // Clockwise on screen (y down): the first quarter goes from the right to the bottom.
    EXPECT_GT(cubics[0].control1.y, y);
}
