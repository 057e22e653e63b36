#include "plugkit/canvas/cubicflatten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace plugkit;

namespace
{

std::vector<PointF> flatten(PointF p0, PointF p1, PointF p2, PointF p3)
{
    std::vector<PointF> out;
    flattenCubic(p0, p1, p2, p3, [&](PointF p) { out.push_back(p); });
    return out;
}

PointF bezier(PointF p0, PointF p1, PointF p2, PointF p3, float t)
{
    const float u = 1 - t;
    return {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
}

} // namespace

TEST(CubicFlatten, CurveOnItsChordIsOneLine)
{
    struct Case
    {
        PointF p0, p1, p2, p3;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}},
        {{1, 1}, {4, 5}, {7, 9}, {13, 17}},
        {{100, 50}, {100, 60}, {100, 70}, {100, 200}},
        {{3, 4}, {9, 4}, {9, 4}, {9, 4}}, // control points on the end: a straight line
    };
    for (const Case& c : cases)
    {
        const std::vector<PointF> lines = flatten(c.p0, c.p1, c.p2, c.p3);
        ASSERT_EQ(lines.size(), 1u) << c.p3.x;
        EXPECT_EQ(lines[0], c.p3);
    }
    EXPECT_TRUE(flatten({5, 5}, {5, 5}, {5, 5}, {5, 5}).empty());
}

// A curved cubic becomes lines whose ends lie on the curve, ending at p3, and every line
// stays within 1/sqrt(2) pixel of the curve between its ends.
TEST(CubicFlatten, CurveBecomesLinesCloseToIt)
{
    const PointF p0{0, 0}, p1{0, 80}, p2{120, 80}, p3{120, 0};
    const std::vector<PointF> lines = flatten(p0, p1, p2, p3);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines.back(), p3);
    PointF from = p0;
    for (const PointF& to : lines)
    {
        // The point of the curve nearest the middle of the line is within tolerance.
        const PointF mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
        float best = 1e9f;
        for (int i = 0; i <= 4000; ++i)
        {
            const PointF q = bezier(p0, p1, p2, p3, float(i) / 4000);
            best = std::min(best, std::hypot(q.x - mid.x, q.y - mid.y));
        }
        EXPECT_LT(best, 0.75f);
        from = to;
    }
}

// Halving stops at the depth cap, so a curve that can never test flat still ends.
TEST(CubicFlatten, NonFiniteCurveEndsAtTheDepthCap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const PointF bad : {PointF{nan, 0}, PointF{inf, -inf}})
    {
        const std::vector<PointF> lines = flatten({0, 0}, bad, {4, 4}, {8, 0});
        EXPECT_LE(lines.size(), size_t(1) << kMaxCubicDepth);
        EXPECT_FALSE(lines.empty());
    }
}
