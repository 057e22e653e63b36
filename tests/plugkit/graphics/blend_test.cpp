/*
 * Checks the blending routines: blendPixel for one pixel, alphaBlendOver with a separate L8 mask
 * or with the source's own alpha as weight, and blendSolid for a single colour. Each is compared
 * with exactBlend, which divides (s * a + d * (255 - a)) by 255 and truncates. The cases run from
 * a few worked examples to every source, destination and weight value, and then to odd widths in
 * guarded images and boxes that reach past the images or lie outside them.
 */
#include "plugkit/graphics/blend.h"

#include <gtest/gtest.h>

#include <vector>

#include "guardedimage.h"
#include "plugkit/graphics/ownedimage.h"
#include "testpictures.h"

using namespace plugkit;

namespace
{

// Reference result: the weighted sum of source and destination divided by 255, truncated. Weight
// 255 returns s and weight 0 returns d.
uint8_t exactBlend(uint32_t s, uint32_t d, uint32_t a)
{
    return uint8_t((s * a + d * (255 - a)) / 255);
}

RGBA exactBlend(RGBA s, RGBA d, uint32_t a)
{
    return RGBA{exactBlend(s.r, d.r, a), exactBlend(s.g, d.g, a), exactBlend(s.b, d.b, a),
                exactBlend(s.a, d.a, a)};
}

} // namespace

TEST(AlphaBlendOver, DivisionByMultiplyAndShiftIsExactOverTheWholeRange)
{
    // Each product of two bytes is at most 255 * 255. 32897 is 2^23 / 255 rounded up (8388608 /
    // 255 = 32896.5), and the loop shows the shift matches division by 255 for every such value.
    for (uint32_t x = 0; x <= 255 * 255; ++x)
        ASSERT_EQ((x * 32897u) >> 23, x / 255) << x;
}

TEST(AlphaBlendOver, DocumentedCases)
{
    struct Case
    {
        const char* what;
        RGBA source, destination;
        uint8_t weight;
        RGBA expected;
    };
    // Red onto blue at 128 gives red 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127. At
    // weight 1, alpha 255 over 0 gives 255 / 255 = 1.
    const Case cases[] = {
        {"red onto blue at 128", rgba(255, 0, 0, 255), rgba(0, 0, 255, 255), 128,
         rgba(128, 0, 127, 255)},
        {"weight 0 leaves the destination", rgba(9, 99, 199, 255), rgba(1, 2, 3, 4), 0,
         rgba(1, 2, 3, 4)},
        {"weight 255 copies the source, alpha included", rgba(9, 99, 199, 17), rgba(1, 2, 3, 240),
         255, rgba(9, 99, 199, 17)},
        {"alpha is blended like a colour", rgba(0, 0, 0, 255), rgba(0, 0, 0, 0), 1,
         rgba(0, 0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(blendPixel(c.source, c.destination, c.weight), c.expected);

        // Through the mask, on more pixels than one vector holds.
        OwnedImage<RGBA> source(9, 1), destination(9, 1);
        OwnedImage<L8> mask(9, 1);
        for (int32_t x = 0; x < 9; ++x)
        {
            source.at(x, 0) = c.source;
            destination.at(x, 0) = c.destination;
            mask.at(x, 0) = L8{c.weight};
        }
        alphaBlendOver(source, mask, destination, Box{{0, 0}, {9, 1}});
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(destination.at(x, 0), c.expected) << x;
    }
    // With the source's own alpha as the weight, 255 copies and 0 leaves.
    OwnedImage<RGBA> source(5, 1), destination(5, 1);
    for (int32_t x = 0; x < 5; ++x)
    {
        // Odd pixels are opaque and must be copied; even pixels have alpha 0 and must be left as
        // they were.
        source.at(x, 0) = x % 2 ? rgba(10, 20, 30, 255) : rgba(10, 20, 30, 0);
        destination.at(x, 0) = rgba(200, 100, 50, 77);
    }
    alphaBlendOver(source, destination, Box{{0, 0}, {5, 1}});
    for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(destination.at(x, 0), x % 2 ? rgba(10, 20, 30, 255) : rgba(200, 100, 50, 77));
}

// Every source value, destination value and weight, through the vector path of each variant.
TEST(AlphaBlendOver, EveryInputAgreesWithExactDivision)
{
    // Source rows vary with y and destination columns with x, so for each weight one pass covers
    // every pairing of source and destination channel values.
    OwnedImage<RGBA> source(256, 256), destination(256, 256), solid(256, 1);
    OwnedImage<L8> mask(256, 256);
    const Box all{{0, 0}, {256, 256}};
    for (uint32_t weight = 0; weight < 256; ++weight)
    {
        for (int32_t y = 0; y < 256; ++y)
            for (int32_t x = 0; x < 256; ++x)
            {
                // Both images are rewritten on every weight, because the previous blend overwrote
                // the destination.
                source.at(x, y) = rgba(uint8_t(y), uint8_t(255 - y), uint8_t(y ^ 0x5A), uint8_t(y));
                destination.at(x, y) =
                    rgba(uint8_t(x), uint8_t(x * 7), uint8_t(255 - x), uint8_t(x));
                mask.at(x, y) = L8{uint8_t(weight)};
            }
        alphaBlendOver(source, mask, destination, all);
        bool ok = true;
        forEachPixel<RGBA>(destination,
                           [&](int32_t x, int32_t y, RGBA p)
                           {
                               // The original destination pixel is rebuilt from x, since the
                               // destination now holds the blended result.
                               ok = ok && p == exactBlend(source.at(x, y),
                                                          rgba(uint8_t(x), uint8_t(x * 7),
                                                               uint8_t(255 - x), uint8_t(x)),
                                                          weight);
                           });
        ASSERT_TRUE(ok) << "mask weight " << weight;

        for (int32_t x = 0; x < 256; ++x)
            solid.at(x, 0) = rgba(uint8_t(x), uint8_t(x * 3), uint8_t(255 - x), uint8_t(x ^ 0x33));
        // The colour changes with the weight, so the single row sees a different source for every
        // weight.
        const RGBA colour = rgba(uint8_t(weight * 5), uint8_t(weight), uint8_t(255 - weight), 200);
        blendSolid(solid, Box{{0, 0}, {256, 1}}, colour, uint8_t(weight));
        for (int32_t x = 0; x < 256; ++x)
            ASSERT_EQ(solid.at(x, 0), exactBlend(colour,
                                                 rgba(uint8_t(x), uint8_t(x * 3), uint8_t(255 - x),
                                                      uint8_t(x ^ 0x33)),
                                                 weight))
                << "solid weight " << weight << " x " << x;
    }

    // Source alpha as the weight: the source rows above carry every alpha value.
    fillRandom<RGBA>(destination, 3);
    // Copy taken before blending, to serve as the destination side of the expected values.
    std::vector<RGBA> before(destination.pixels(), destination.pixels() + 256 * 256);
    alphaBlendOver(source, destination, all);
    forEachPixel<RGBA>(destination,
                       [&](int32_t x, int32_t y, RGBA p)
                       {
                           ASSERT_EQ(p, exactBlend(source.at(x, y),
                                                   before[size_t(y) * 256 + size_t(x)],
                                                   source.at(x, y).a));
                       });
}

// Rows of odd widths, no alignment, no trailing pixels: nothing is read or written past a
// row's end (AddressSanitizer watches the gaps), and the boxes are clipped to every image.
TEST(AlphaBlendOver, OddWidthsStayInsideTheirRows)
{
    for (int32_t width : {1, 3, 5, 13, 781})
    {
        SCOPED_TRACE(width);
        const int32_t height = 3;
        GuardedImage<RGBA> source(width, height), destination(width, height);
        GuardedImage<L8> mask(width, height);
        fillRandom<RGBA>(source.ref(), 1);
        fillRandom<L8>(mask.ref(), 2);
        fillRandom<RGBA>(destination.ref(), 4);
        std::vector<RGBA> expected;
        // Reaches past every edge, so each routine must clip the box to the images.
        const Box box{{-5, -1}, {width + 5, height + 1}}; // larger than the images
        forEachPixel<RGBA>(destination.ref(),
                           [&](int32_t x, int32_t y, RGBA d)
                           {
                               const RGBA s = source.ref().at(x, y);
                               // The expected values chain the three blends in the order they are
                               // called below: source alpha first, then the mask weight, then the
                               // solid colour at 99. Each step reads the result of the one before.
                               RGBA once = exactBlend(s, d, s.a);
                               once = exactBlend(s, once, mask.ref().at(x, y).l);
                               expected.push_back(exactBlend(rgba(10, 20, 30, 40), once, 99));
                           });

        alphaBlendOver(source.ref(), destination.ref(), box);
        alphaBlendOver(source.ref(), mask.ref(), destination.ref(), box);
        blendSolid(destination.ref(), box, rgba(10, 20, 30, 40), 99);

        size_t i = 0;
        forEachPixel<RGBA>(destination.ref(),
                           [&](int32_t, int32_t, RGBA p) { ASSERT_EQ(p, expected[i++]); });
        EXPECT_TRUE(destination.gapsIntact());
    }
}

TEST(AlphaBlendOver, OnlyTheBoxChanges)
{
    OwnedImage<RGBA> source(16, 8), destination(16, 8);
    fillRandom<RGBA>(source, 5);
    fillRandom<RGBA>(destination, 6);
    std::vector<RGBA> before(destination.pixels(), destination.pixels() + 16 * 8);
    const Box box{{3, 2}, {14, 5}};
    alphaBlendOver(source, destination, box);
    // This box lies wholly to the right of the 16-pixel-wide images, so this call must change
    // nothing.
    alphaBlendOver(source, destination, Box{{20, 0}, {30, 8}}); // outside: nothing
    forEachPixel<RGBA>(destination,
                       [&](int32_t x, int32_t y, RGBA p)
                       {
                           const RGBA old = before[size_t(y) * 16 + size_t(x)];
                           // Pixels inside the box, as box.contains decides, are blended by the
                           // source's alpha; all the others must keep their old value.
                           EXPECT_EQ(p, box.contains(x, y)
                                            ? exactBlend(source.at(x, y), old, source.at(x, y).a)
                                            : old);
                       });
}
