/*
 * Tests the image resizer against a double-precision reference of the same resampling convention,
 * and against properties that need no reference. These are: constant pictures stay constant, equal
 * sizes copy exactly, edges clamp, and transparent colour does not bleed in the sRGB recipe. They
 * also check that crops and row ends are respected, and that results depend neither on the
 * row-cache size nor on two threads sharing one resizer. All tests use one static resizer, except
 * where a particular cache size is needed.
 */
#include "plugkit/graphics/imageresizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "guardedimage.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/graphics/ownedimage.h"
#include "plugkit/graphics/resampleweights.h"
#include "testpictures.h"

using namespace plugkit;

namespace
{

const ImageResizer& resizer()
{
    // Built once and shared by every test; resize is called on it as const, in the last test from
    // two threads at once.
    static const ImageResizer shared;
    return shared;
}

// Dense weights of one axis written straight from the resampling conventions, in double.
std::vector<std::vector<double>> axisWeights(int32_t source, int32_t destination)
{
    // Row i holds the weight of each source pixel for destination pixel i; the 2-D weight of a
    // pixel is the product of one row from each axis.
    std::vector<std::vector<double>> m(size_t(destination),
                                       std::vector<double>(size_t(source), 0.0));
    for (int32_t i = 0; i < destination; ++i)
    {
        if (source == destination)
        {
            m[size_t(i)][size_t(i)] = 1.0;
            continue;
        }
        const double ratio = double(source) / destination;
        const double scale = std::min(1.0, 1.0 / ratio);
        // Pixel centres map as (i + 0.5) × ratio − 0.5, and when shrinking scale = 1 / ratio
        // widens the kernel: 13 → 5 gives ratio 2.6, radius 7.8 and for i = 0 centre 0.8, so taps
        // run from −7 to 8.
        const double centre = (i + 0.5) * ratio - 0.5;
        const double radius = 3.0 / scale;
        double total = 0.0;
        for (int64_t k = int64_t(std::ceil(centre - radius));
             k <= int64_t(std::floor(centre + radius)); ++k)
        {
            const double w = mksFilter((double(k) - centre) * scale);
            // Taps past either end land on the nearest edge pixel instead of wrapping: for 7 → 11,
            // pixel 0 has centre −0.18 and its taps −3..−1 all add to column 0.
            m[size_t(i)][size_t(std::clamp<int64_t>(k, 0, source - 1))] += w;
            total += w;
        }
        // Dividing by the row's total makes the weights sum to 1, which keeps constant pictures
        // exact.
        for (double& w : m[size_t(i)])
            w /= total;
    }
    return m;
}

// The linear 4-channel recipe in double, for comparison.
std::vector<RGBA> referenceLinear(ImageRef<RGBA> source, int32_t width, int32_t height)
{
    // Sums over every source pixel for every output pixel and treats each channel, alpha included,
    // on its own with no premultiplication; affordable only at these small sizes.
    const auto wx = axisWeights(source.width, width);
    const auto wy = axisWeights(source.height, height);
    std::vector<RGBA> out;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            double sum[4] = {};
            for (int32_t j = 0; j < source.height; ++j)
                for (int32_t i = 0; i < source.width; ++i)
                {
                    const RGBA p = source.at(i, j);
                    const double w = wy[size_t(y)][size_t(j)] * wx[size_t(x)][size_t(i)];
                    sum[0] += w * p.r;
                    sum[1] += w * p.g;
                    sum[2] += w * p.b;
                    sum[3] += w * p.a;
                }
            uint8_t c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = uint8_t(std::clamp(std::floor(sum[k] + 0.5), 0.0, 255.0));
            out.push_back(RGBA{c[0], c[1], c[2], c[3]});
        }
    return out;
}

std::vector<RGBA> pixelsOf(ImageRef<RGBA> image)
{
    std::vector<RGBA> pixels;
    // Collects pixels in the order forEachPixel visits them, so images of equal size compare as
    // plain vectors.
    forEachPixel<RGBA>(image, [&](int32_t, int32_t, RGBA p) { pixels.push_back(p); });
    return pixels;
}

constexpr ResizeRecipe kRecipes[] = {ResizeRecipe::linear4Channel, ResizeRecipe::sRGBWithAlpha};

} // namespace

TEST(ImageResizer, LinearRecipeFollowsTheMappingConventions)
{
    struct Case
    {
        int32_t sw, sh, dw, dh;
    };
    const Case cases[] = {{7, 5, 11, 3}, {13, 4, 5, 9}, {3, 3, 1, 1}, {1, 1, 4, 2}, {20, 6, 13, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        OwnedImage<RGBA> source(c.sw, c.sh), destination(c.dw, c.dh);
        fillRandom<RGBA>(source, uint32_t(c.sw * 100 + c.dw));
        resizer().resize(source, destination, ResizeRecipe::linear4Channel);
        const std::vector<RGBA> expected = referenceLinear(source, c.dw, c.dh);
        const std::vector<RGBA> got = pixelsOf(destination);
        for (size_t i = 0; i < got.size(); ++i)
        {
            const uint8_t* g = &got[i].r;
            const uint8_t* e = &expected[i].r;
            // One level of difference per channel is allowed between the resizer and the double
            // reference.
            for (int k = 0; k < 4; ++k)
                ASSERT_LE(std::abs(int(g[k]) - int(e[k])), 1)
                    << "pixel " << i << " got " << got[i] << " expected " << expected[i];
        }
    }
}

TEST(ImageResizer, EqualSizesCopyExactly)
{
    for (ResizeRecipe recipe : kRecipes)
    {
        // 16-byte alignment and 3 trailing pixels give the source a pitch that need not match the
        // destination's.
        OwnedImage<RGBA> source(23, 9, 0, 16, 3), destination(23, 9);
        fillRandom<RGBA>(source, 8);
        source.at(4, 4) = rgba(200, 100, 50, 0); // colour under zero alpha is kept too
        resizer().resize(source, destination, recipe);
        // Holds for both recipes, so the sRGB recipe must not change colour where alpha is 0
        // either.
        EXPECT_EQ(pixelsOf(destination), pixelsOf(source));
    }
}

TEST(ImageResizer, ConstantPicturesStayConstant)
{
    struct Case
    {
        int32_t sw, sh, dw, dh;
    };
    const Case sizes[] = {{40, 21, 60, 32}, {40, 21, 26, 14}, {80, 80, 120, 120},
                          {1, 1, 5, 3},     {9, 4, 1, 1},     {300, 2, 7, 9}};
    // Half and nearly zero alpha must also come back exactly under the sRGB recipe.
    const RGBA colours[] = {rgba(0, 0, 0, 255), rgba(255, 255, 255, 255), rgba(13, 200, 97, 255),
                            rgba(13, 200, 97, 128), rgba(255, 0, 128, 1)};
    for (ResizeRecipe recipe : kRecipes)
        for (const Case& c : sizes)
            for (RGBA colour : colours)
            {
                SCOPED_TRACE(testing::Message() << int(recipe) << ": " << c.sw << "x" << c.sh
                                                << " -> " << c.dw << "x" << c.dh << " " << colour);
                OwnedImage<RGBA> source(c.sw, c.sh), destination(c.dw, c.dh);
                fillBox<RGBA>(source, Box{{0, 0}, {c.sw, c.sh}}, colour);
                resizer().resize(source, destination, recipe);
                // Exact equality: weights summing to one reproduce a constant at every pixel,
                // borders included.
                forEachPixel<RGBA>(destination, [&](int32_t x, int32_t y, RGBA p)
                                   { ASSERT_EQ(p, colour) << x << "," << y; });
            }
}

// Black | white and white | black at x1.5 and x0.65: the kernel's lobes overshoot below 0 and
// above 255 next to the edge, and those values saturate. Edge pixels are clamped to their own
// side of the picture, so the left border does not see the right one.
TEST(ImageResizer, HardEdgesClampInsteadOfWrapping)
{
    for (ResizeRecipe recipe : kRecipes)
        for (int32_t width : {60, 26})
            for (bool darkLeft : {true, false})
            {
                SCOPED_TRACE(testing::Message() << int(recipe) << " width " << width
                                                << (darkLeft ? " dark left" : " dark right"));
                OwnedImage<RGBA> source(40, 4), destination(width, width == 60 ? 6 : 3);
                const RGBA dark = rgba(0, 0, 0, 255), light = rgba(255, 255, 255, 255);
                fillBox<RGBA>(source, Box{{0, 0}, {20, 4}}, darkLeft ? dark : light);
                fillBox<RGBA>(source, Box{{20, 0}, {40, 4}}, darkLeft ? light : dark);
                resizer().resize(source, destination, recipe);
                for (int32_t y = 0; y < destination.height(); ++y)
                {
                    // The outermost columns must equal their own side's colour exactly, which
                    // holds only if taps past the end reuse the edge pixel.
                    EXPECT_EQ(destination.at(0, y), darkLeft ? dark : light);
                    EXPECT_EQ(destination.at(width - 1, y), darkLeft ? light : dark);
                    for (int32_t x = 1; x < width; ++x)
                    {
                        // With overshoot saturated, red never steps backwards across the edge: it
                        // rises left to right when the dark side is on the left and falls
                        // otherwise.
                        const int step = destination.at(x, y).r - destination.at(x - 1, y).r;
                        ASSERT_TRUE(darkLeft ? step >= 0 : step <= 0) << "x " << x;
                        ASSERT_EQ(destination.at(x, y).a, 255);
                    }
                }
            }

    // On a grey edge the same lobes show as values beyond both sides.
    OwnedImage<RGBA> source(40, 1), destination(60, 1);
    // 64 and 192 lie far enough from 0 and 255 that saturation cannot hide the lobes.
    fillBox<RGBA>(source, Box{{0, 0}, {20, 1}}, rgba(64, 64, 64, 255));
    fillBox<RGBA>(source, Box{{20, 0}, {40, 1}}, rgba(192, 192, 192, 255));
    resizer().resize(source, destination, ResizeRecipe::linear4Channel);
    int lowest = 255, highest = 0;
    forEachPixel<RGBA>(destination,
                       [&](int32_t, int32_t, RGBA p)
                       {
                           lowest = std::min(lowest, int(p.r));
                           highest = std::max(highest, int(p.r));
                       });
    EXPECT_LT(lowest, 64);
    EXPECT_GT(highest, 192);
}

TEST(ImageResizer, TransparentPixelsLendNoColourInTheSRGBRecipe)
{
    OwnedImage<RGBA> source(20, 6), destination(30, 9);
    fillBox<RGBA>(source, Box{{0, 0}, {10, 6}}, rgba(0, 255, 0, 255));
    fillBox<RGBA>(source, Box{{10, 0}, {20, 6}}, rgba(255, 0, 0, 0));
    resizer().resize(source, destination, ResizeRecipe::sRGBWithAlpha);
    int partlyCovered = 0;
    forEachPixel<RGBA>(destination,
                       [&](int32_t x, int32_t y, RGBA p)
                       {
                           // Under the sRGB recipe a fully transparent result is all zeros and
                           // every covered one carries only the green, so the red contributes
                           // nothing.
                           if (p.a == 0)
                               EXPECT_EQ(p, rgba(0, 0, 0, 0)) << x << "," << y;
                           else
                               EXPECT_EQ(p, rgba(0, 255, 0, p.a)) << x << "," << y;
                           partlyCovered += p.a > 0 && p.a < 255;
                       });
    // The edge must produce partial coverage, or the checks above would have nothing to test.
    EXPECT_GT(partlyCovered, 0);

    // The linear recipe filters colour and alpha apart, so there the red does bleed.
    resizer().resize(source, destination, ResizeRecipe::linear4Channel);
    int reddened = 0;
    forEachPixel<RGBA>(destination,
                       [&](int32_t, int32_t, RGBA p) { reddened += p.a > 0 && p.r > 0; });
    EXPECT_GT(reddened, 0);
}

TEST(ImageResizer, AFilmstripFrameReadsOnlyItsOwnRows)
{
    // The frame rows 10..19 are black with alpha 200 between opaque white rows, so any tap read
    // outside the crop would change the result.
    OwnedImage<RGBA> strip(10, 30), frame(15, 15);
    fillBox<RGBA>(strip, Box{{0, 0}, {10, 30}}, rgba(255, 255, 255, 255));
    fillBox<RGBA>(strip, Box{{0, 10}, {10, 20}}, rgba(0, 0, 0, 200));
    for (ResizeRecipe recipe : kRecipes)
    {
        // Edge taps must clamp to rows 10 and 19, the crop's own first and last rows.
        resizer().resize(strip.toRef().crop(Box{{0, 10}, {10, 20}}), frame, recipe);
        forEachPixel<RGBA>(frame, [&](int32_t x, int32_t y, RGBA p)
                           { ASSERT_EQ(p, rgba(0, 0, 0, 200)) << x << "," << y; });
    }
}

TEST(ImageResizer, EmptyAndOnePixelPictures)
{
    OwnedImage<RGBA> empty, picture(3, 2);
    fillBox<RGBA>(picture, Box{{0, 0}, {3, 2}}, rgba(1, 2, 3, 4));
    for (ResizeRecipe recipe : kRecipes)
    {
        resizer().resize(picture, empty, recipe); // nothing to fill
        resizer().resize(empty, picture, recipe); // nothing to read: transparent black
        forEachPixel<RGBA>(picture, [](int32_t, int32_t, RGBA p) { EXPECT_EQ(p, RGBA{}); });

        OwnedImage<RGBA> one(1, 1), wide(1, 1);
        one.at(0, 0) = rgba(90, 30, 200, 255);
        // A 17 × 1 destination; widening one pixel and shrinking it back must both return its
        // colour, since the picture is constant.
        wide.size(17, 1);
        resizer().resize(one, wide, recipe);
        forEachPixel<RGBA>(wide,
                           [](int32_t, int32_t, RGBA p) { EXPECT_EQ(p, rgba(90, 30, 200, 255)); });
        resizer().resize(wide, one, recipe);
        EXPECT_EQ(one.at(0, 0), rgba(90, 30, 200, 255));
    }
}

// Exact-size rows of odd widths on both sides: under AddressSanitizer any read or write past a
// row's last pixel is reported.
TEST(ImageResizer, OddWidthsStayInsideTheirRows)
{
    struct Case
    {
        int32_t sw, sh, dw, dh;
    };
    // Rows of 13 and 781 pixels are 52 and 3124 bytes, neither a multiple of 8, so each row ends
    // part-way through an 8-byte granule.
    const Case cases[] = {{13, 7, 781, 3}, {781, 5, 13, 2}, {13, 1, 1, 13}};
    for (ResizeRecipe recipe : kRecipes)
        for (const Case& c : cases)
        {
            GuardedImage<RGBA> source(c.sw, c.sh), destination(c.dw, c.dh);
            fillRandom<RGBA>(source.ref(), 21);
            resizer().resize(source.ref(), destination.ref(), recipe);
            // Outside AddressSanitizer only stray writes into the destination's gaps are caught;
            // stray reads from the source go unseen.
            EXPECT_TRUE(destination.gapsIntact());
        }
}

// A row cache shorter than the kernel window of a strong reduction filters rows again and
// gives the same pixels.
TEST(ImageResizer, ShortRowCacheGivesTheSameResult)
{
    // 90 rows to 4 is a ratio of 22.5, so under the reference convention each output row draws on
    // about 2 × 3 × 22.5 = 135 source rows.
    OwnedImage<RGBA> source(50, 90), generous(21, 4), tight(21, 4);
    fillRandom<RGBA>(source, 41);
    for (ResizeRecipe recipe : kRecipes)
    {
        resizer().resize(source, generous, recipe);
        const ImageResizer oneRow(1); // one row of the ring at most
        oneRow.resize(source, tight, recipe);
        EXPECT_EQ(pixelsOf(tight), pixelsOf(generous));
        // 3 × 21 × 16 = 1008 lies between the two extremes, and the output must still match the
        // default-cache run exactly.
        const ImageResizer threeRows(3 * 21 * 16);
        threeRows.resize(source, tight, recipe);
        EXPECT_EQ(pixelsOf(tight), pixelsOf(generous));
    }
}

// Two drawing threads resample through the one shared resizer at the same time.
TEST(ImageResizer, ConcurrentResamplingsThroughOneResizer)
{
    const ImageResizer& shared = resizer();
    OwnedImage<RGBA> background(240, 126), knob(80, 80);
    fillRandom<RGBA>(background, 31);
    fillRandom<RGBA>(knob, 32);
    OwnedImage<RGBA> expectedBackground(360, 190), expectedKnob(120, 120);
    shared.resize(background, expectedBackground, ResizeRecipe::linear4Channel);
    shared.resize(knob, expectedKnob, ResizeRecipe::sRGBWithAlpha);

    OwnedImage<RGBA> gotBackground(360, 190), gotKnob(120, 120);
    // Each thread repeats its resize three times, which lengthens the time in which the two runs
    // overlap; the output must still equal the single-threaded results.
    std::thread first(
        [&]
        {
            for (int i = 0; i < 3; ++i)
                shared.resize(background, gotBackground, ResizeRecipe::linear4Channel);
        });
    std::thread second(
        [&]
        {
            for (int i = 0; i < 3; ++i)
                shared.resize(knob, gotKnob, ResizeRecipe::sRGBWithAlpha);
        });
    first.join();
    second.join();
    EXPECT_EQ(pixelsOf(gotBackground), pixelsOf(expectedBackground));
    EXPECT_EQ(pixelsOf(gotKnob), pixelsOf(expectedKnob));
}
