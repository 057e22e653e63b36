/*
 * Tests bleedTransparentColours on Image. Each fully transparent pixel takes the RGB of the
 * nearest fully opaque pixel by straight-line distance and keeps alpha 0, while partly transparent
 * and opaque pixels stay as they were. A picture with no alpha-255 pixel is left untouched. The
 * last test checks every pixel against a brute-force search over randomly scattered sources.
 */
#include "finish.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "noise.h"

using namespace vellox::assetgen;
using plugkit::RGBA;

namespace
{

constexpr RGBA kRed{200, 0, 0, 255};
constexpr RGBA kBlue{0, 0, 200, 255};
constexpr RGBA kClear{0, 0, 0, 0};

// Alpha is ignored because bled pixels take their source's colour but keep alpha 0.
bool sameColour(RGBA a, RGBA b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

TEST(BleedTransparentColours, FillsFromTheNearestOpaquePixelByStraightDistance)
{
    // Opaque red at (0, 0) and blue at (2, 5); the transparent pixel (0, 3) is 3 from red
    // but only sqrt(8) from blue (by steps along the axes it would be the other way round).
    Image image(6, 6, kClear);
    image.at(0, 0) = kRed;
    image.at(2, 5) = kBlue;
    // An alpha of 128 neither acts as a source nor receives a colour.
    image.at(5, 0) = RGBA{10, 20, 30, 128}; // partly transparent: neither source nor changed
    bleedTransparentColours(image);
    EXPECT_TRUE(sameColour(image.at(0, 3), kBlue));
    EXPECT_TRUE(sameColour(image.at(0, 1), kRed));
    // (2, 1) is sqrt(5) from red but 4 from blue, so it takes red.
    EXPECT_TRUE(sameColour(image.at(2, 1), kRed));
    EXPECT_EQ(image.at(0, 3).a, 0);
    EXPECT_EQ(image.at(5, 0), (RGBA{10, 20, 30, 128}));
    EXPECT_EQ(image.at(0, 0), kRed);
}

TEST(BleedTransparentColours, LeavesAPictureWithoutOpaquePixelsAlone)
{
    Image image(4, 3, RGBA{1, 2, 3, 0});
    // Alpha 254 is not opaque, so the picture has no source at all.
    image.at(1, 1) = RGBA{9, 9, 9, 254};
    const Image before = image;
    bleedTransparentColours(image);
    EXPECT_EQ(image.pixels, before.pixels);
}

// Against a search of every opaque pixel, on scattered pictures of several shapes.
TEST(BleedTransparentColours, AgreesWithAnExhaustiveSearch)
{
    struct Case
    {
        int32_t width, height;
        uint32_t seed;
        uint32_t opaquePerThousand;
    };
    // The cases cover a single pixel, a single column and row, sparse sources (2 per thousand) and
    // dense ones.
    const Case cases[] = {{1, 1, 1, 1000}, {1, 17, 2, 100}, {23, 1, 3, 100}, {40, 30, 4, 20},
                          {64, 64, 5, 2}, {31, 47, 6, 300}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Image image(c.width, c.height, kClear);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
            {
                // Deterministic per pixel and seed: the low digits decide opacity, and the higher
                // bytes give the colour.
                const uint32_t h = latticeHash(x, y, c.seed);
                if (h % 1000 < c.opaquePerThousand)
                    image.at(x, y) = RGBA{uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24), 255};
            }
        // Guarantees at least one source even when the hash picks none.
        image.at(c.width / 2, c.height / 2) = kRed; // at least one
        const Image before = image;
        bleedTransparentColours(image);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
            {
                if (before.at(x, y).a != 0)
                {
                    EXPECT_EQ(image.at(x, y), before.at(x, y));
                    continue;
                }
                // Squared distances in 64 bits, so the comparison needs no square root.
                int64_t best = INT64_MAX;
                for (int32_t v = 0; v < c.height; ++v)
                    for (int32_t u = 0; u < c.width; ++u)
                        if (before.at(u, v).a == 255)
                            best = std::min(best, int64_t(u - x) * (u - x) + int64_t(v - y) * (v - y));
                // On ties any opaque pixel at the minimum distance with a matching colour passes,
                // leaving the choice between tied sources open.
                bool found = false;
                for (int32_t v = 0; v < c.height && !found; ++v)
                    for (int32_t u = 0; u < c.width && !found; ++u)
                        found = before.at(u, v).a == 255 &&
                                int64_t(u - x) * (u - x) + int64_t(v - y) * (v - y) == best &&
                                sameColour(before.at(u, v), image.at(x, y));
                EXPECT_TRUE(found) << "(" << x << ", " << y << ")";
                EXPECT_EQ(image.at(x, y).a, 0);
            }
    }
}
