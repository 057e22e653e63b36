/*
 * Tests how SizeConstraints turns a requested width and height into a valid size for each kind:
 * discrete scales, continuous scale, pixel range and per-axis scales. It also tests what the
 * resize queries report. getMaxSmallerValidSize and getNearestValidSize rewrite their arguments in
 * place, and maxSmaller and nearest wrap them to return a pair. editor() builds the 1200 x 632
 * base at six scales used by most cases, and each Case pairs an input with its expected size. Edge
 * tests cover unset NaN entries, empty and over-long lists, clamping in scaledLength, and a fatal
 * unknown kind.
 */
#include "plugkit/gui/sizeconstraints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace plugkit;

namespace
{

const float editorScales[] = {0.65f, 0.75f, 0.85f, 1.0f, 1.25f, 1.5f};

SizeConstraints editor()
{
    return SizeConstraints::discreteScales(1200, 632, editorScales, 6);
}

// w and h are copies, so the in-place result is returned as a pair while c stays untouched.
std::pair<int32_t, int32_t> maxSmaller(const SizeConstraints& c, int32_t w, int32_t h)
{
    c.getMaxSmallerValidSize(w, h);
    return {w, h};
}

std::pair<int32_t, int32_t> nearest(const SizeConstraints& c, int32_t w, int32_t h)
{
    c.getNearestValidSize(w, h);
    return {w, h};
}

using Size = std::pair<int32_t, int32_t>;

struct Case
{
    const char* what;
    int32_t w, h;
    Size expected;
};

} // namespace

TEST(SizeConstraints, UnsetEntriesAreNaNAndZero)
{
    const SizeConstraints c;
    EXPECT_EQ(c.kind, 0);
    EXPECT_EQ(c.countX, 0);
    EXPECT_EQ(c.maxHeight, 0);
    // Slot 23 is the last one, since lists are cut to 24 entries; unset slots hold NaN.
    EXPECT_TRUE(std::isnan(c.scalesX[0]) && std::isnan(c.scalesY[23]));
    EXPECT_TRUE(std::isnan(c.minRatio) && std::isnan(c.maxRatio));
    const SizeConstraints e = editor();
    EXPECT_EQ(e.countX, 6);
    EXPECT_EQ(e.scalesX[5], 1.5f);
    // Slot 6, just past the six given scales, stays NaN.
    EXPECT_TRUE(std::isnan(e.scalesX[6]));
}

TEST(SizeConstraints, EditorScalesGiveTheSixValidSizes)
{
    // Lengths are the base rounded to nearest: 632 * 0.65 = 410.8 gives 411, and 632 * 0.85 =
    // 537.2 gives 537.
    const Size sizes[] = {{780, 411}, {900, 474}, {1020, 537}, {1200, 632}, {1500, 790}, {1800, 948}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(SizeConstraints::scaledLength(1200, editorScales[i]), sizes[i].first);
        EXPECT_EQ(SizeConstraints::scaledLength(632, editorScales[i]), sizes[i].second);
        // Every valid size is its own answer under both rules.
        EXPECT_EQ(maxSmaller(editor(), sizes[i].first, sizes[i].second), sizes[i]);
        EXPECT_EQ(nearest(editor(), sizes[i].first, sizes[i].second), sizes[i]);
    }
}

TEST(SizeConstraints, DiscreteScalesLargestThatFits)
{
    // The largest scale that fits both axes wins. For 3000 x 500, the width would allow 1.5 but
    // the height allows only 474, which is scale 0.75. When nothing fits, including 0 x 0, the
    // first listed scale is used.
    const Case cases[] = {
        {"a window a bit larger than the default", 1300, 700, {1200, 632}},
        {"one pixel short in width", 1799, 948, {1500, 790}},
        {"one pixel short in height", 1800, 947, {1500, 790}},
        {"wide and short: height decides", 3000, 500, {900, 474}},
        {"smaller than every size: the first scale", 700, 400, {780, 411}},
        {"zero", 0, 0, {780, 411}},
        {"huge", 100000, 100000, {1800, 948}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maxSmaller(editor(), c.w, c.h), c.expected) << c.what;
}

TEST(SizeConstraints, DiscreteScalesNearestToTheMeanRatio)
{
    // The two axis ratios to the base are averaged and the nearest scale is chosen. For 1400 x
    // 700, 1.1667 and 1.1076 average to about 1.137, nearer 1.25. For 1350 x 711, both ratios are
    // 1.125, exactly the midpoint, so the earlier 1.0 wins. For 2400 x 316, 2.0 and 0.5 average to
    // 1.25.
    const Case cases[] = {
        {"mean scale about 1.137 is nearer to 1.25", 1400, 700, {1500, 790}},
        {"exactly between 1.0 and 1.25: the first in list order", 1350, 711, {1200, 632}},
        {"just past the middle", 1351, 711, {1500, 790}},
        {"zero", 0, 0, {780, 411}},
        {"huge", 20000, 20000, {1800, 948}},
        {"the mean of very different ratios", 2400, 316, {1500, 790}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearest(editor(), c.w, c.h), c.expected) << c.what;
}

// An unsorted list: the rule is about slack and distance, not list position.
TEST(SizeConstraints, DiscreteScalesInAnyOrder)
{
    // With the scales listed as 2.0, 0.5, 1.0, a 150 x 80 window fits 0.5 and 1.0, and the larger
    // 1.0 wins. For 60 x 30, the mean ratio 0.6 is nearest 0.5.
    const float scales[] = {2.0f, 0.5f, 1.0f};
    const SizeConstraints c = SizeConstraints::discreteScales(100, 50, scales, 3);
    EXPECT_EQ(maxSmaller(c, 150, 80), Size(100, 50));
    EXPECT_EQ(maxSmaller(c, 10, 10), Size(200, 100)) << "nothing fits: the first listed scale";
    EXPECT_EQ(nearest(c, 60, 30), Size(50, 25));
}

TEST(SizeConstraints, ContinuousScaleClampedToItsRatios)
{
    // Ratios run from 0.5 to 2.0 of 400 x 200. For 800 x 300, maxSmaller takes the smaller axis
    // ratio 1.5, giving 600 x 300, while nearest takes the mean 1.75, giving 700 x 350. Ratios out
    // of range clamp to 200 x 100 or 800 x 400.
    const SizeConstraints c = SizeConstraints::continuousScale(400, 200, 0.5f, 2.0f);
    const Case smaller[] = {
        {"height decides", 800, 300, {600, 300}},
        {"below the minimum ratio", 10, 10, {200, 100}},
        {"above the maximum ratio", 5000, 5000, {800, 400}},
    };
    for (const Case& k : smaller)
        EXPECT_EQ(maxSmaller(c, k.w, k.h), k.expected) << k.what;
    const Case near[] = {
        {"mean of 2 and 1.5", 800, 300, {700, 350}},
        {"clamped below", 0, 0, {200, 100}},
    };
    for (const Case& k : near)
        EXPECT_EQ(nearest(c, k.w, k.h), k.expected) << k.what;
}

TEST(SizeConstraints, PixelRangeClampsEachComponent)
{
    // The last four arguments give the per-axis minimum 200 x 100 and maximum 900 x 600. Each axis
    // is clamped on its own, and both queries agree.
    const SizeConstraints c = SizeConstraints::pixelRange(500, 300, 200, 100, 900, 600);
    const Case cases[] = {
        {"inside", 333, 444, {333, 444}},
        {"below", 10, 20, {200, 100}},
        {"above", 5000, 700, {900, 600}},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(maxSmaller(c, k.w, k.h), k.expected) << k.what;
        EXPECT_EQ(nearest(c, k.w, k.h), k.expected) << k.what;
    }
}

TEST(SizeConstraints, PerAxisScalesChooseEachAxisAlone)
{
    const float xs[] = {1.0f, 2.0f, 1.5f};
    const float ys[] = {0.5f, 1.0f};
    // Widths are 100 times {1.0, 2.0, 1.5} and heights 80 times {0.5, 1.0}. For 180 x 70, nearest
    // takes width 200 (20 away rather than 30) and height 80. For 125 x 60, each axis lies exactly
    // between two sizes, and the earlier listed entry wins.
    const SizeConstraints c = SizeConstraints::discretePerAxis(100, 80, xs, 3, ys, 2);
    const Case smaller[] = {
        {"largest fitting on each axis", 180, 100, {150, 80}},
        {"nothing fits: the smallest listed scale", 10, 10, {100, 40}},
        {"exact", 200, 40, {200, 40}},
    };
    for (const Case& k : smaller)
        EXPECT_EQ(maxSmaller(c, k.w, k.h), k.expected) << k.what;
    const Case near[] = {
        {"nearest on each axis", 180, 70, {200, 80}},
        {"ties go to the first listed", 125, 60, {100, 40}},
    };
    for (const Case& k : near)
        EXPECT_EQ(nearest(c, k.w, k.h), k.expected) << k.what;
}

// With an empty list the first entry stands in; an entry never set means the default size
// rather than a NaN turned into an integer.
TEST(SizeConstraints, EmptyListsUseTheFirstEntry)
{
    SizeConstraints c = SizeConstraints::discreteScales(400, 200, nullptr, 0);
    EXPECT_EQ(maxSmaller(c, 1000, 1000), Size(400, 200));
    EXPECT_EQ(nearest(c, 10, 10), Size(400, 200));
    // Writing slot 0 directly changes both answers to 200 x 100, even though countX is still 0.
    c.scalesX[0] = 0.5f;
    EXPECT_EQ(maxSmaller(c, 1000, 1000), Size(200, 100));
    EXPECT_EQ(nearest(c, 1000, 1000), Size(200, 100));

    SizeConstraints axes = SizeConstraints::discretePerAxis(400, 200, nullptr, 0, nullptr, 0);
    // Only the height slot is set; the unset width slot keeps the base 400.
    axes.scalesY[0] = 2.0f;
    EXPECT_EQ(maxSmaller(axes, 1, 1), Size(400, 400));
    EXPECT_EQ(nearest(axes, 1, 1), Size(400, 400));
}

TEST(SizeConstraints, ScaledLengthStaysInRange)
{
    EXPECT_EQ(SizeConstraints::scaledLength(632, 0.85f), 537);
    // NaN leaves the length unchanged, a negative scale gives 0, and infinity or an overflowing
    // product such as 2e9 * 4 stops at the same ceiling.
    EXPECT_EQ(SizeConstraints::scaledLength(632, std::nanf("")), 632);
    EXPECT_EQ(SizeConstraints::scaledLength(632, -1.0f), 0);
    EXPECT_EQ(SizeConstraints::scaledLength(632, INFINITY), 2147483520);
    EXPECT_EQ(SizeConstraints::scaledLength(2000000000, 4.0f), 2147483520);
}

TEST(SizeConstraints, LongListsAreCut)
{
    float many[30];
    for (int i = 0; i < 30; ++i)
        many[i] = 1.0f + float(i);
    // Scales 1 to 30 are cut to the first 24, so the largest reachable size is 10 * 24 = 240.
    const SizeConstraints c = SizeConstraints::discreteScales(10, 10, many, 30);
    EXPECT_EQ(c.countX, 24);
    EXPECT_EQ(nearest(c, 1000, 1000), Size(240, 240));
}

TEST(SizeConstraints, ResizeabilityByKind)
{
    const float one[] = {1.0f};
    struct Row
    {
        const char* what;
        SizeConstraints c;
        bool resizeable, horizontally, vertically, aspect;
    };
    // A single scale is not resizeable, yet it still reports both axes as resizeable. Equal
    // minimum and maximum heights make a pixel range fixed vertically. Per-axis lists with one
    // height allow only horizontal resizing and do not keep the aspect ratio.
    const Row rows[] = {
        {"the editor's six scales", editor(), true, true, true, true},
        {"a single scale", SizeConstraints::discreteScales(10, 10, one, 1), false, true, true,
         false},
        {"continuous", SizeConstraints::continuousScale(10, 10, 0.5f, 2.0f), true, true, true,
         true},
        {"pixels, fixed height", SizeConstraints::pixelRange(10, 10, 5, 10, 20, 10), true, true,
         false, false},
        {"per axis, several widths", SizeConstraints::discretePerAxis(10, 10, editorScales, 6, one, 1),
         true, true, false, false},
        {"per axis, single scales", SizeConstraints::discretePerAxis(10, 10, one, 1, one, 1), false,
         false, false, false},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.c.isResizeable(), r.resizeable) << r.what;
        EXPECT_EQ(r.c.isResizeableHorizontally(), r.horizontally) << r.what;
        EXPECT_EQ(r.c.isResizeableVertically(), r.vertically) << r.what;
        EXPECT_EQ(r.c.isAspectRatioPreserved(), r.aspect) << r.what;
    }
}

TEST(SizeConstraintsDeathTest, UnknownKindIsFatal)
{
    SizeConstraints c = editor();
    // Kind 4 makes both a size query and isResizeable die with a message containing "unknown
    // kind".
    c.kind = 4;
    int32_t w = 100, h = 100;
    EXPECT_DEATH(c.getNearestValidSize(w, h), "unknown kind");
    EXPECT_DEATH(c.isResizeable(), "unknown kind");
}
