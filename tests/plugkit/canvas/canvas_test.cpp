#include "plugkit/canvas/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "plugkit/canvas/arc.h"
#include "plugkit/canvas/cubicflatten.h"
#include "surface.h"

using namespace plugkit;

namespace
{

// A component under full coverage in a touched group: w = (2 * 32767 * 255 * 256) >> 16.
uint8_t fullTouched(uint8_t color, uint8_t target)
{
    const uint32_t w = (2u * 32767u * 255u * 256u) >> 16;
    return uint8_t(target + ((color * w) >> 16) - ((target * w) >> 16));
}

RGBA fullTouched(RGBA color, RGBA target)
{
    return RGBA{fullTouched(color.r, target.r), fullTouched(color.g, target.g),
                fullTouched(color.b, target.b), fullTouched(color.a, target.a)};
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

} // namespace

// Every pixel of a 4 x 4 rectangle on a 4 x 4 target gets full coverage; they all lie in
// groups that edges touch, so they take the per-pixel blend at full weight.
TEST(Canvas, FourByFourRectangleCoversEveryPixelFully)
{
    const RGBA color = rgba(200, 100, 50, 255);
    Surface s(4, 4, rgba(0, 0, 0, 0));
    Canvas canvas;
    canvas.initialize(s.ref());
    canvas.fillStyle(color);
    canvas.fillRect(0, 0, 4, 4);
    EXPECT_TRUE(s.allEqual(fullTouched(color, rgba(0, 0, 0, 0))));
    EXPECT_EQ(s.at(0, 0), rgba(199, 99, 49, 253));
}

// In a wider shape, whole groups of 4 columns between the edges are one constant run: an
// opaque colour is stored exactly there, a translucent one blended with
// t = (m * alpha * 256) >> 16.
TEST(Canvas, ConstantRunPixelsTakeTheRunRule)
{
    const RGBA background = rgba(10, 200, 30, 255);
    struct Case
    {
        RGBA color;
        RGBA run;
    };
    auto runBlend = [&](RGBA c)
    {
        const uint32_t t = (65535u * c.a * 256u) >> 16;
        auto one = [t](uint32_t col, uint32_t tgt) {
            return uint8_t(
                std::min<uint32_t>(((tgt * (65535 - t)) >> 16) + ((col * t) >> 16), 255));
        };
        return RGBA{one(c.r, background.r), one(c.g, background.g), one(c.b, background.b),
                    one(c.a, background.a)};
    };
    const Case cases[] = {
        {rgba(200, 100, 50, 255), rgba(200, 100, 50, 255)},
        {rgba(255, 255, 255, 255), rgba(255, 255, 255, 255)},
        {rgba(200, 100, 50, 128), runBlend(rgba(200, 100, 50, 128))},
    };
    for (const Case& c : cases)
    {
        Surface s(64, 3, background);
        Canvas canvas;
        canvas.initialize(s.ref());
        canvas.fillStyle(c.color);
        canvas.fillRect(1, 0, 62, 3);
        for (int32_t y = 0; y < 3; ++y)
        {
            EXPECT_EQ(s.at(0, y), background);
            EXPECT_EQ(s.at(63, y), background);
            for (int32_t x = 4; x < 60; ++x)
                ASSERT_EQ(s.at(x, y), c.run) << x << "," << y;
        }
        if (c.color.a == 255)
        {
            EXPECT_EQ(s.at(1, 0), fullTouched(c.color, background));  // touched group 0
            EXPECT_EQ(s.at(62, 2), fullTouched(c.color, background)); // touched group 15
        }
    }
}

// An edge through the middle of a pixel column covers it half.
TEST(Canvas, PartialCoverageIsTheCoveredArea)
{
    Surface s(8, 2, rgba(0, 0, 0, 255));
    Canvas canvas;
    canvas.initialize(s.ref());
    canvas.fillStyle(rgba(255, 255, 255, 255));
    canvas.fillRect(1, 0, 2.5f, 2);  // columns 1 and 2 full, column 3 half
    canvas.fillRect(5.75f, 1, 1, 1); // column 5 a quarter, column 6 three quarters
    auto level = [](uint32_t coverage)
    { return uint8_t((255u * ((2u * coverage * 255u * 256u) >> 16)) >> 16); };
    EXPECT_EQ(s.at(0, 0).r, 0);
    EXPECT_EQ(s.at(3, 0).r, level(16384));
    EXPECT_EQ(s.at(3, 1).r, level(16384));
    EXPECT_EQ(s.at(4, 0).r, 0);
    EXPECT_EQ(s.at(5, 1).r, level(8192));
    EXPECT_EQ(s.at(6, 1).r, level(24576));
    EXPECT_EQ(s.at(5, 0).r, 0);
}

// Two squares drawn in the same direction overlap: non-zero fills the overlap (winding 2),
// even-odd leaves it empty; both fill the parts only one square covers.
TEST(Canvas, OverlappingSquaresNonZeroAgainstEvenOdd)
{
    for (const WindingRule rule : {windingNonZero, windingEvenOdd})
    {
        Surface s(32, 32, rgba(0, 0, 0, 255));
        Canvas canvas;
        canvas.initialize(s.ref());
        canvas.fillStyle(rgba(255, 255, 255, 255));
        canvas.fillRule(rule);
        canvas.beginPath();
        canvas.rect(4, 4, 16, 16);
        canvas.rect(12, 12, 16, 16);
        canvas.fill();
        const RGBA inOverlap = s.at(16, 16);
        EXPECT_EQ(inOverlap, rule == windingNonZero ? rgba(255, 255, 255, 255) : rgba(0, 0, 0, 255))
            << rule;
        EXPECT_EQ(s.at(8, 8), rgba(255, 255, 255, 255)) << rule;
        EXPECT_EQ(s.at(24, 24), rgba(255, 255, 255, 255)) << rule;
        EXPECT_EQ(s.at(24, 8), rgba(0, 0, 0, 255)) << rule;
        EXPECT_EQ(s.at(2, 2), rgba(0, 0, 0, 255)) << rule;
    }
}

// Opposite directions cancel under non-zero; winding 3 is inside under both rules.
TEST(Canvas, WindingNumbersBeyondOne)
{
    struct Case
    {
        WindingRule rule;
        bool reverseSecond;
        int layers;
        bool filled;
    };
    const Case cases[] = {
        {windingNonZero, true, 2, false},  {windingEvenOdd, true, 2, false},
        {windingNonZero, false, 3, true},  {windingEvenOdd, false, 3, true},
        {windingEvenOdd, false, 4, false},
    };
    for (const Case& c : cases)
    {
        Surface s(16, 16, rgba(0, 0, 0, 255));
        Canvas canvas;
        canvas.initialize(s.ref());
        canvas.fillStyle(rgba(255, 255, 255, 255));
        canvas.fillRule(c.rule);
        canvas.beginPath();
        for (int i = 0; i < c.layers; ++i)
        {
            if (i == 1 && c.reverseSecond)
            {
                canvas.moveTo(2, 2);
                canvas.lineTo(2, 14);
                canvas.lineTo(14, 14);
                canvas.lineTo(14, 2);
            }
            else
                canvas.rect(2, 2, 12, 12);
        }
        canvas.fill();
        EXPECT_EQ(s.at(8, 8).r, c.filled ? 255 : 0) << c.rule << " " << c.layers;
    }
}

// A shape partly or wholly outside the target shows exactly the part inside it, as a
// larger target shows it at the same place: shapes left of, right of, above and below the
// target, and cut by each of its edges.
TEST(Canvas, ShapesCutByTheTargetShowTheirInsidePart)
{
    struct Case
    {
        const char* name;
        float x, y; // position of the shape relative to the small target
    };
    const Case cases[] = {
        {"inside", 8, 8},
        {"cut by the left edge", -3.3f, 8},
        {"cut by the right edge", 13.6f, 7},
        {"cut by the top", 9, -2.7f},
        {"cut by the bottom", 6, 14.2f},
        {"over a corner", -4.5f, -3.5f},
        {"left of the target", -30, 6},
        {"right of the target", 40, 6},
        {"above the target", 6, -30},
        {"below the target", 6, 45},
        {"around the whole target", 8, 8},
    };
    const int32_t margin = 48;
    Canvas canvas; // one canvas for both sizes: its buffers are reused and regrown
    for (const Case& c : cases)
    {
        const bool huge = std::string(c.name) == "around the whole target";
        auto draw = [&](Surface& s, float dx)
        {
            canvas.initialize(s.ref());
            canvas.fillStyle(rgba(240, 120, 60, 255));
            canvas.translate(dx, dx);
            canvas.fillCircle(c.x, c.y, huge ? 30.0f : 6.5f);
            canvas.beginPath();
            canvas.moveTo(c.x - 9, c.y + 9);
            canvas.lineTo(c.x + 2, c.y - 11);
            canvas.bezierCurveTo(c.x + 10, c.y, c.x - 5, c.y + 3, c.x + 9, c.y + 10);
            canvas.fill();
        };
        Surface small(16, 16, rgba(0, 0, 40, 255));
        Surface large(16 + 2 * margin, 16 + 2 * margin, rgba(0, 0, 40, 255));
        draw(small, 0);
        draw(large, float(margin));
        int worst = 0;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
            {
                const RGBA a = small.at(x, y), b = large.at(x + margin, y + margin);
                for (int d : {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a})
                    worst = std::max(worst, std::abs(d));
            }
        // Within rounding: the translation rounds in float, a line split at the clip edge
        // crosses it at the nearest 1/256 pixel, and a fully covered pixel is 253 in a
        // touched group (the left accumulator touches the first) but 255 in a constant run.
        EXPECT_LE(worst, 2) << c.name;
    }
}

// The coverage of a filled circle adds up to the area of the polygon its arcs flatten to
// (an octagon at radius 3: pieces are flat within 1/sqrt(2) pixel).
TEST(Canvas, CircleCoversTheAreaOfItsFlattenedOutline)
{
    for (const float r : {3.0f, 10.0f, 25.5f})
    {
        const float cx = 32.25f, cy = 31.5f;
        std::vector<PointF> outline{{cx + r, cy}};
        forEachArcCubic(cx, cy, r, 0.0f, kTwoPi,
                        [&](const ArcCubic& c)
                        {
                            flattenCubic(outline.back(), c.control1, c.control2, c.end,
                                         [&](PointF p) { outline.push_back(p); });
                        });
        double polygon = 0;
        for (size_t i = 0; i + 1 < outline.size(); ++i)
            polygon +=
                double(outline[i].x) * outline[i + 1].y - double(outline[i + 1].x) * outline[i].y;
        polygon = std::fabs(polygon) / 2;
        if (r == 3.0f)
        {
            EXPECT_EQ(outline.size(), 9u); // eight lines
        }

        Surface s(64, 64, rgba(0, 0, 0, 255));
        Canvas canvas;
        canvas.initialize(s.ref());
        canvas.fillStyle(rgba(255, 255, 255, 255));
        canvas.fillCircle(cx, cy, r);
        double covered = 0;
        for (const RGBA& p : s.pixels)
            covered += p.r / 255.0;
        // Full pixels in touched groups come out at 253 of 255.
        EXPECT_NEAR(covered, polygon, 0.01 * polygon + 0.5) << r;
        EXPECT_EQ(s.at(0, 0).r, 0);
        EXPECT_EQ(s.at(32, 31).r, r > 3 ? 255 : 253);
    }
}

TEST(Canvas, TransformAndStateStack)
{
    Surface s(16, 16, rgba(0, 0, 0, 255));
    Canvas canvas;
    canvas.initialize(s.ref());
    canvas.fillStyle(rgba(255, 255, 255, 255));
    canvas.save();
    canvas.translate(-100, -50); // element coordinates on the sub-image of a dirty rectangle
    canvas.scale(2, 2);
    canvas.fillRect(51, 26, 1, 1); // pixels (2, 2) to (4, 4)
    canvas.restore();
    canvas.restore(); // nothing left to restore: no change
    EXPECT_EQ(canvas.currentState().c, 0.0f);
    canvas.fillRect(10, 10, 1, 1);
    int lit = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            lit += s.at(x, y).r != 0;
    EXPECT_EQ(lit, 5);
    EXPECT_NE(s.at(2, 2).r, 0);
    EXPECT_NE(s.at(3, 3).r, 0);
    EXPECT_NE(s.at(10, 10).r, 0);
    EXPECT_EQ(s.at(4, 4).r, 0);
}

TEST(Canvas, DegenerateCirclesDrawNothing)
{
    for (const float r : {0.0f, -0.0f, -3.0f, -1e30f})
    {
        Surface s(16, 16, rgba(0, 0, 0, 255));
        Canvas canvas;
        canvas.initialize(s.ref());
        canvas.fillStyle(rgba(255, 255, 255, 255));
        canvas.fillCircle(8, 8, r);
        EXPECT_TRUE(s.allEqual(rgba(0, 0, 0, 255))) << r;
    }
}

// A path that meets a coordinate, radius or angle that is not a number draws nothing, and
// every call returns; huge finite coordinates are clamped far outside the target.
TEST(Canvas, NonFiniteAndHugeCoordinates)
{
    struct Case
    {
        const char* name;
        std::function<void(Canvas&)> draw;
        bool fillsTarget; // else draws nothing
    };
    const Case cases[] = {
        {"NaN centre", [](Canvas& c) { c.fillCircle(kNaN, 8, 3); }, false},
        {"infinite radius", [](Canvas& c) { c.fillCircle(8, 8, kInf); }, false},
        {"NaN radius", [](Canvas& c) { c.fillCircle(8, 8, kNaN); }, false},
        {"huge centre", [](Canvas& c) { c.fillCircle(1e30f, 1e30f, 3); }, false},
        {"huge negative centre", [](Canvas& c) { c.fillCircle(-3e9f, 8, 1e5f); }, false},
        {"NaN in a path with a rectangle",
         [](Canvas& c)
         {
             c.beginPath();
             c.rect(0, 0, 16, 16);
             c.lineTo(kNaN, 4);
             c.lineTo(3, 3);
             c.fill();
         },
         false},
        {"infinite control point",
         [](Canvas& c)
         {
             c.beginPath();
             c.moveTo(1, 1);
             c.bezierCurveTo(kInf, 3, 5, 5, 15, 15);
             c.lineTo(1, 15);
             c.fill();
         },
         false},
        {"NaN angle",
         [](Canvas& c)
         {
             c.beginPath();
             c.rect(0, 0, 16, 16);
             c.arc(8, 8, 4, 0, kNaN);
             c.fill();
         },
         false},
        {"NaN transform",
         [](Canvas& c)
         {
             c.translate(kNaN, 0);
             c.fillRect(0, 0, 16, 16);
         },
         false},
        {"huge cubic",
         [](Canvas& c)
         {
             c.beginPath();
             c.moveTo(-1e30f, -1e30f);
             c.bezierCurveTo(1e30f, -1e30f, 3e38f, 1e30f, -1e30f, 1e30f);
             c.fill();
         },
         true},
        {"huge rectangle", [](Canvas& c) { c.fillRect(-1e30f, -1e30f, 2e30f, 2e30f); }, true},
        {"huge circle around the target", [](Canvas& c) { c.fillCircle(8, 8, 1e30f); }, true},
    };
    for (const Case& c : cases)
    {
        Surface s(16, 16, rgba(0, 0, 0, 255));
        Canvas canvas;
        canvas.initialize(s.ref());
        canvas.fillStyle(rgba(255, 255, 255, 255));
        c.draw(canvas);
        const RGBA white = rgba(255, 255, 255, 255), black = rgba(0, 0, 0, 255);
        for (const RGBA& p : s.pixels)
        {
            if (c.fillsTarget)
            {
                ASSERT_TRUE(p == white || p == fullTouched(white, black)) << c.name;
            }
            else
            {
                ASSERT_EQ(p, black) << c.name;
            }
        }
        // The canvas is usable afterwards.
        canvas.initialize(s.ref());
        canvas.fillStyle(rgba(9, 9, 9, 255));
        canvas.fillRect(0, 0, 16, 16);
        EXPECT_EQ(s.at(8, 8), rgba(9, 9, 9, 255)) << c.name;
    }
}

// Composite operations other than source-over combine the fill with the target per
// component and make the pixel opaque.
TEST(Canvas, CompositeOperations)
{
    const RGBA target = rgba(100, 200, 50, 128);
    const RGBA color = rgba(180, 60, 50, 255);
    struct Case
    {
        CompositeOp op;
        RGBA expected;
    };
    const Case cases[] = {
        {compositeSourceOver, color},
        {compositeAdd, rgba(255, 255, 100, 255)},
        {compositeSubtract, rgba(0, 140, 0, 255)},
        {compositeLighten, rgba(180, 200, 50, 255)},
        {compositeDarken, rgba(100, 60, 50, 255)},
        {CompositeOp(9), color}, // unknown: source-over
    };
    for (const Case& c : cases)
    {
        Surface s(32, 4, target);
        Canvas canvas;
        canvas.initialize(s.ref());
        canvas.fillStyle(color);
        canvas.compositeOperation(c.op);
        canvas.fillRect(0, 0, 32, 2);
        EXPECT_EQ(s.at(12, 1), c.expected) << c.op;
        EXPECT_EQ(s.at(12, 3), target) << c.op; // rows the path does not reach
    }
}

TEST(Canvas, EmptyTargetDrawsNothing)
{
    Canvas canvas;
    canvas.initialize(ImageRef<RGBA>{});
    canvas.fillCircle(0, 0, 5);
    canvas.fillRect(-1, -1, 3, 3);
    SUCCEED();
}

// A canvas reused across targets of different sizes, abandoned paths and odd input draws
// every path exactly as a fresh canvas does: nothing of an earlier path stays in its buffers.
TEST(Canvas, ReusedCanvasDrawsLikeAFreshOne)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-30.0f, 70.0f);
    std::uniform_int_distribution<int> size(1, 48);
    Canvas reused;
    for (int round = 0; round < 300; ++round)
    {
        const int32_t w = size(random), h = size(random);
        const WindingRule rule = round % 3 == 0 ? windingEvenOdd : windingNonZero;
        const CompositeOp op = round % 7 == 0 ? compositeLighten : compositeSourceOver;
        const int kind = round % 5;
        float p[8];
        for (float& v : p)
            v = coordinate(random);
        auto draw = [&](Canvas& c, Surface& s)
        {
            c.initialize(s.ref());
            c.fillStyle(rgba(uint8_t(round), 200, 90, uint8_t(255 - round % 100)));
            c.fillRule(rule);
            c.compositeOperation(op);
            c.beginPath();
            c.moveTo(p[0], p[1]);
            c.lineTo(p[2], p[3]);
            c.bezierCurveTo(p[4], p[5], p[6], p[7], p[1], p[2]);
            c.arc(p[3], p[4], std::fabs(p[5]) * 0.3f, p[6], p[7], round % 2 == 0);
            c.rect(p[7], p[6], p[5], p[4]);
            if (kind == 1) c.lineTo(kNaN, 3); // the whole path draws nothing
            if (kind == 2) return;            // abandoned: never filled
            c.fill();
        };
        Surface a(w, h, rgba(30, 40, 50, 255)), b(w, h, rgba(30, 40, 50, 255));
        draw(reused, a);
        Canvas fresh;
        draw(fresh, b);
        ASSERT_EQ(a.pixels, b.pixels) << "round " << round;
    }
}
