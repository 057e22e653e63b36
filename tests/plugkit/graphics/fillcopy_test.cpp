/*
 * Checks fillBox and copyBox. Boxes overhang the image on several sides, and each result is
 * compared pixel by pixel against an expectation computed independently. fillBox runs on RGBA and
 * L8 guarded images, followed by their gapsIntact checks. copyBox refills one destination before
 * each case and maps every destination pixel back through the offset to decide whether it should
 * hold a source pixel or the background.
 */
#include "plugkit/graphics/fillcopy.h"

#include <gtest/gtest.h>

#include <vector>

#include "guardedimage.h"
#include "plugkit/graphics/ownedimage.h"
#include "testpictures.h"

using namespace plugkit;

TEST(FillBox, FillsTheClippedBoxOnly)
{
    // The widths range from a single pixel to 781, so the fill runs over rows of very different
    // lengths.
    for (int32_t width : {1, 5, 13, 781})
    {
        SCOPED_TRACE(width);
        GuardedImage<RGBA> image(width, 3);
        GuardedImage<L8> mask(width, 3);
        // The box starts at x 1 and ends past the right edge, and spans y from -4 to 2. With
        // height 3, only x ≥ 1 in rows 0 and 1 is filled.
        const Box box{{1, -4}, {width + 9, 2}};
        fillBox(image.ref(), box, rgba(1, 2, 3, 4));
        fillBox(mask.ref(), box, L8{77});
        forEachPixel<RGBA>(
            image.ref(), [&](int32_t x, int32_t y, RGBA p)
            { EXPECT_EQ(p, x >= 1 && y < 2 ? rgba(1, 2, 3, 4) : RGBA{}) << x << "," << y; });
        forEachPixel<L8>(mask.ref(), [&](int32_t x, int32_t y, L8 p)
                         { EXPECT_EQ(p.l, x >= 1 && y < 2 ? 77 : 0) << x << "," << y; });
        EXPECT_TRUE(image.gapsIntact());
        EXPECT_TRUE(mask.gapsIntact());
    }
}

TEST(CopyBox, CopiesAtTheSameSpotOrAtAnOffsetAndClipsBothEnds)
{
    OwnedImage<RGBA> source(6, 4, 0, 16, 3), destination(5, 5);
    fillRandom<RGBA>(source, 11);
    struct Case
    {
        const char* what;
        Box box;
        Vector offset;
    };
    const Case cases[] = {
        {"same coordinates", Box{{1, 1}, {4, 3}}, {0, 0}},
        {"moved right and down", Box{{0, 0}, {6, 4}}, {2, 3}},
        {"moved left and up, out of the destination", Box{{0, 0}, {6, 4}}, {-3, -1}},
        {"box larger than both pictures", Box{{-8, -8}, {20, 20}}, {0, 0}},
        {"landing wholly outside", Box{{0, 0}, {6, 4}}, {10, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The destination gets the same background before each case, so earlier copies cannot leak
        // into later checks.
        fillBox<RGBA>(destination, Box{{0, 0}, {5, 5}}, rgba(9, 9, 9, 9));
        copyBox<RGBA>(source, destination, c.box, c.offset);
        forEachPixel<RGBA>(destination,
                           [&](int32_t x, int32_t y, RGBA p)
                           {
                               // Subtracting the offset gives the source pixel that would land
                               // here; with offset (2, 3), destination (4, 3) reads source (2, 0).
                               // A pixel counts as copied only when that point is inside both the
                               // box and the source image.
                               const int32_t sx = x - c.offset.x, sy = y - c.offset.y;
                               const bool copied = c.box.contains(sx, sy) &&
                                                   source.toRef().bounds().contains(sx, sy);
                               EXPECT_EQ(p, copied ? source.at(sx, sy) : rgba(9, 9, 9, 9))
                                   << x << "," << y;
                           });
    }
}
