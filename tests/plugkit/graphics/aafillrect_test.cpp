/*
 * Checks aaFillRectFloat, which fills a rectangle with fractional corners and weights each pixel
 * by how much of it the rectangle covers, times globalAlpha. fillAndRead fills kColour over
 * kBackground in a guarded picture and reads each pixel back as the weight it received. The tests
 * compare those weights against hand-worked tables: partial edges, corners given in either order,
 * non-finite or non-positive input, and clipping to the picture, including widths long enough for
 * the vector paths.
 */
#include "plugkit/graphics/aafillrect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "guardedimage.h"
#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/graphics/ownedimage.h"
#include "testpictures.h"

using namespace plugkit;

namespace
{

// Red goes from 0 to 255, so each weight leaves its own pixel.
constexpr RGBA kBackground{0, 80, 120, 160};
// Blending this red of 255 over the background's red of 0 at weight a leaves red a, so every
// weight from 1 to 255 gives a different pixel.
constexpr RGBA kColour{255, 10, 0, 255};

// The weight each pixel of a w x h picture received, read back from a fill of kColour over
// kBackground (-1 where the pixel kept the background, 255 where it holds the colour).
std::vector<int> weightsOf(ImageRef<RGBA> image)
{
    // Row-major weights, in the order forEachPixel visits the pixels.
    std::vector<int> weights;
    forEachPixel<RGBA>(image,
                       [&](int32_t, int32_t, RGBA p)
                       {
                           // -2 stays only when the pixel matches neither the background nor any
                           // weight from 1 to 255, so a stray write still shows up in the
                           // comparison.
                           int found = -2;
                           if (p == kBackground)
                               found = -1;
                           else
                               for (int a = 1; a < 256; ++a)
                                   if (blendPixel(kColour, kBackground, uint32_t(a)) == p)
                                   {
                                       found = a;
                                       break;
                                   }
                           weights.push_back(found);
                       });
    return weights;
}

std::vector<int> fillAndRead(int32_t w, int32_t h, float x1, float y1, float x2, float y2,
                             float globalAlpha = 1.0f)
{
    // Any write outside the rows disturbs the guard gaps, and gapsIntact below then fails the
    // test.
    GuardedImage<RGBA> image(w, h);
    fillBox(image.ref(), image.ref().bounds(), kBackground);
    aaFillRectFloat(image.ref(), x1, y1, x2, y2, kColour, globalAlpha);
    EXPECT_TRUE(image.gapsIntact());
    return weightsOf(image.ref());
}

} // namespace

TEST(AaFillRectFloat, HalfPixelEdgesGive255And128And64)
{
    // Corners 0.5..2.5 cover the middle pixel fully (255) and each edge pixel by half, 0.5 * 255 =
    // 127.5, rounded to 128. The corner pixels get 0.25 * 255 = 63.75, rounded to 64.
    const std::vector<int> expected = {
        64,  128, 64,  -1, //
        128, 255, 128, -1, //
        64,  128, 64,  -1, //
        -1,  -1,  -1,  -1,
    };
    EXPECT_EQ(fillAndRead(4, 4, 0.5f, 0.5f, 2.5f, 2.5f), expected);
    EXPECT_EQ(fillAndRead(4, 4, 2.5f, 2.5f, 0.5f, 0.5f), expected); // corners in either order

    // The centre pixel is stored as the colour itself.
    OwnedImage<RGBA> image(4, 4);
    fillBox<RGBA>(image, Box{{0, 0}, {4, 4}}, kBackground);
    aaFillRectFloat(image, 0.5f, 0.5f, 2.5f, 2.5f, rgba(1, 2, 3, 4));
    // Full coverage stores the colour as it is, with its alpha of 4, rather than blending by that
    // alpha.
    EXPECT_EQ(image.at(1, 1), rgba(1, 2, 3, 4));
}

TEST(AaFillRectFloat, CoverageAndGlobalAlpha)
{
    struct Case
    {
        const char* what;
        float x1, y1, x2, y2, globalAlpha;
        std::vector<int> expected; // 3 x 2 picture
    };
    // Coverage 0.5 in one column gives 128. Coverage 0.5 * 0.5 in one pixel gives 64. A height of
    // 0.001 gives 0.255, which rounds to 0.
    const Case cases[] = {
        {"whole pixels at half alpha are blended at 128",
         0,
         0,
         2,
         1,
         0.5f,
         {128, 128, -1, -1, -1, -1}},
        {"both edges in one column cover x2 - x1",
         1.25f,
         0,
         1.75f,
         2,
         1,
         {-1, 128, -1, -1, 128, -1}},
        {"both edges in one pixel", 1.25f, 0.25f, 1.75f, 0.75f, 1, {-1, 64, -1, -1, -1, -1}},
        {"an edge on a pixel boundary leaves the next pixel alone",
         0,
         0,
         2,
         2,
         1,
         {255, 255, -1, 255, 255, -1}},
        {"zero width draws nothing", 1.5f, 0, 1.5f, 2, 1, {-1, -1, -1, -1, -1, -1}},
        {"globalAlpha above 1 counts as 1", 0, 0, 3, 2, 7.5f, {255, 255, 255, 255, 255, 255}},
        {"tiny coverage rounds to nothing", 0, 0, 3, 0.001f, 1, {-1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fillAndRead(3, 2, c.x1, c.y1, c.x2, c.y2, c.globalAlpha), c.expected);
    }
}

// Any NaN or infinite corner, and a globalAlpha that is NaN, zero or negative, must leave all six
// pixels untouched.
TEST(AaFillRectFloat, NonFiniteCornersAndAlphasDrawNothing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<int> untouched(6, -1);
    struct Case
    {
        float x1, y1, x2, y2, globalAlpha;
    };
    const Case cases[] = {
        {nan, 0, 2, 2, 1},  {0, nan, 2, 2, 1}, {0, 0, inf, 2, 1}, {-inf, 0, 2, 2, 1},
        {0, 0, 2, -inf, 1}, {0, 0, 2, 2, nan}, {0, 0, 2, 2, 0},   {0, 0, 2, 2, -0.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillAndRead(3, 2, c.x1, c.y1, c.x2, c.y2, c.globalAlpha), untouched)
            << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2 << " " << c.globalAlpha;
}

// Rectangles partly or wholly outside the picture draw only its inside (AddressSanitizer
// watches the row ends and the allocation's end).
TEST(AaFillRectFloat, RectanglesOutsideThePictureAreClipped)
{
    struct Case
    {
        const char* what;
        float x1, y1, x2, y2;
        std::vector<int> expected; // 5 x 3 picture
    };
    // In the top-left case x runs from -3.5 to 1.5 and y from -2.25 to 1.5. Pixel (0, 0) is
    // covered fully, (1, 0) and (0, 1) by half (128), and (1, 1) by a quarter (64). In the
    // right-edge case, 4.5..5 covers half of column 4 in row 0 only.
    const Case cases[] = {
        {"over the top-left corner",
         -3.5f,
         -2.25f,
         1.5f,
         1.5f,
         {255, 128, -1, -1, -1, 128, 64, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"over the bottom-right corner",
         3.5f,
         1.5f,
         9.0f,
         7.0f,
         {-1, -1, -1, -1, -1, -1, -1, -1, 64, 128, -1, -1, -1, 128, 255}},
        {"wider than the picture",
         -1e30f,
         0.5f,
         1e30f,
         1.0f,
         {128, 128, 128, 128, 128, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"covering everything", -1e9f, -1e9f, 1e9f, 1e9f, std::vector<int>(15, 255)},
        {"left of the picture", -9.5f, 0, -0.5f, 3, std::vector<int>(15, -1)},
        {"below the picture", 0, 3.0f, 5, 30, std::vector<int>(15, -1)},
        {"ending exactly at the right edge",
         4.5f,
         0,
         5.0f,
         1,
         {-1, -1, -1, -1, 128, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fillAndRead(5, 3, c.x1, c.y1, c.x2, c.y2), c.expected);
    }
    // Odd widths wide enough for the vector paths.
    for (int32_t w : {13, 781})
        EXPECT_EQ(fillAndRead(w, 2, -0.5f, -1, float(w) + 0.5f, 3),
                  std::vector<int>(size_t(w) * 2, 255));
}
