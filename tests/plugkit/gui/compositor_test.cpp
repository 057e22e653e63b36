/*
 * Tests the multipass tile compositor and its PBR set of passes. A Layers fixture builds 150 by
 * 100 diffuse, material and depth mipmaps, plus an RGBA target prefilled with a marker colour.
 * tileAreas cuts areas into tiles, and compositeTile renders them. checkComposited then requires
 * every pixel inside the areas to equal the diffuse colour made opaque, and every other pixel to
 * keep the marker. ProbePass records, per worker thread, which scratch images render receives,
 * whether they arrive zeroed, aligned and sized to the maximum tile, and how many tiles ran.
 */
#include "plugkit/gui/pbrcompositor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "boxsets.h"
#include "plugkit/core/memory.h"
#include "plugkit/core/threadpool.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/gui/compositorpasses.h"
#include "plugkit/gui/tileareas.h"

using namespace plugkit;
using boxsets::box;

namespace
{

// Its alpha of 4 differs from every composited pixel, which checkComposited expects at 255, so a
// pixel still equal to it was not written.
constexpr RGBA untouched{1, 2, 3, 4};

RGBA diffuseAt(int32_t x, int32_t y)
{
    // Values wrap to 8 bits. For example, (40, 3) gives {280 mod 256 = 24, 15, 40 ^ 3 = 43, 43}.
    return RGBA{uint8_t(x * 7), uint8_t(y * 5), uint8_t(x ^ y), uint8_t(x + y)};
}

// The lighting maps and the target of a 150 x 100 user interface.
struct Layers
{
    static constexpr int32_t W = 150, H = 100;
    Mipmap<RGBA> diffuse, material;
    Mipmap<L16> depth;
    OwnedImage<RGBA> target;

    Layers()
    {
        diffuse.size(5, W, H);
        material.size(0, W, H);
        depth.size(4, W, H);
        target.size(W, H, 0, 16);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                diffuse.level(0).at(x, y) = diffuseAt(x, y);
        fillBox<RGBA>(target, target.toRef().bounds(), untouched);
    }

    void composite(ICompositor& c, const Vec<Box>& tiles)
    {
        c.compositeTile(target, tiles, diffuse, material, depth, nullptr);
    }
};

Vec<Box> tilesOf(std::initializer_list<Box> areas)
{
    Vec<Box> boxes, tiles;
    for (const Box& b : areas)
        boxes.pushBack(b);
    // Tiles are limited to 64 by 64, the same maximum these tests pass to resizeBuffers, so no
    // tile outgrows the scratch images.
    tileAreas(boxes, 64, 64, tiles);
    return tiles;
}

// Inside the areas every pixel is the diffuse colour made opaque; outside nothing changed.
std::string checkComposited(const Layers& layers, std::initializer_list<Box> areas)
{
    for (int32_t y = 0; y < Layers::H; ++y)
        for (int32_t x = 0; x < Layers::W; ++x)
        {
            bool inside = false;
            for (const Box& a : areas)
                inside = inside || a.contains(x, y);
            RGBA want = untouched;
            if (inside)
            {
                want = diffuseAt(x, y);
                want.a = 255;
            }
            if (!(layers.target.at(x, y) == want))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return "";
}

// Records which scratch images each thread index was given, and checks them on the way.
class ProbePass : public CompositorPass
{
public:
    ProbePass() : CompositorPass("ProbePass") {}

    // Keeps the maximum tile size so render can compare the scratch images against it.
    void resizeBuffers(int32_t, int32_t, int32_t maxTileWidth, int32_t maxTileHeight) override
    {
        maxW = maxTileWidth;
        maxH = maxTileHeight;
    }

    void render(int threadIndex, const Box& tile, const CompositorTileBuffers& b) override
    {
        bool zeroed = true;
        // Requires the tile's region of the accumulation image to arrive zeroed, then writes 9s
        // over it. A later tile given the same image without clearing would then fail the check.
        for (int32_t y = 0; y < tile.height(); ++y)
            for (int32_t x = 0; x < tile.width(); ++x)
            {
                const RGBf v = b.accumulation->at(x, y);
                zeroed = zeroed && v.r == 0 && v.g == 0 && v.b == 0;
                b.accumulation->at(x, y) = RGBf{9, 9, 9}; // dirt for the next tile
            }
        // Several workers call render at once; the mutex guards every recorded field.
        std::lock_guard<std::mutex> lock(m);
        allZeroed = allZeroed && zeroed;
        scratchOf.insert({threadIndex, b.accumulation});
        accumulations.insert(b.accumulation);
        aligned = aligned && (reinterpret_cast<uintptr_t>(b.scratchRGBA->pixels()) % 16 == 0) &&
                  b.scratchRGBA->pitch() % 16 == 0;
        // The scratch images must match the maximum tile size given to resizeBuffers, not the size
        // of the current tile.
        sized = sized && b.accumulation->width() == maxW && b.scratchL->height() == maxH;
        ++tiles;
    }

    std::mutex m;
    std::set<std::pair<int, const void*>> scratchOf;
    std::set<const void*> accumulations;
    bool allZeroed = true, aligned = true, sized = true;
    int32_t maxW = 0, maxH = 0;
    int tiles = 0;
};

} // namespace

TEST(PBRCompositor, PassesInOrder)
{
    PBRCompositor c(CompositorCreationContext{});
    ASSERT_EQ(c.numPasses(), 2);
    EXPECT_STREQ(c.pass(0)->name(), "PassDiffuseContribution");
    EXPECT_STREQ(c.pass(1)->name(), "PassClampAndConvertTo8bit");
    EXPECT_TRUE(c.pass(0)->enabled() && c.pass(1)->enabled());
}

// Tiles spread over a pool of workers: every pixel of every tile is written, nothing else.
// Compositing the same tiles again gives the same pixels (the light starts from zero).
TEST(PBRCompositor, WritesEveryPixelOfEachTileAndNothingElse)
{
    ThreadPool pool(3, 3);
    PBRCompositor c(CompositorCreationContext{&pool});
    Layers layers;
    c.resizeBuffers(Layers::W, Layers::H, 64, 64);
    const std::initializer_list<Box> areas = {box(0, 0, 150, 10), box(5, 20, 140, 97),
                                              box(149, 99, 150, 100)};
    const Vec<Box> tiles = tilesOf(areas);
    // More than six tiles, so the work can spread over the pool's workers.
    ASSERT_GT(tiles.length(), 6u);
    layers.composite(c, tiles);
    EXPECT_EQ(checkComposited(layers, areas), "");
    layers.composite(c, tiles);
    EXPECT_EQ(checkComposited(layers, areas), "");
}

TEST(PBRCompositor, RunsOnTheCallingThreadWithoutAPool)
{
    PBRCompositor c(CompositorCreationContext{});
    Layers layers;
    c.resizeBuffers(Layers::W, Layers::H, 64, 64);
    layers.composite(c, tilesOf({box(30, 30, 100, 90)}));
    EXPECT_EQ(checkComposited(layers, {box(30, 30, 100, 90)}), "");
    // An empty tile list must leave the target as it was.
    layers.composite(c, Vec<Box>{});
    EXPECT_EQ(checkComposited(layers, {box(30, 30, 100, 90)}), "");
}

// The lighting arithmetic: light clamped to 0..1, rounded to nearest.
TEST(PBRCompositor, ConversionClampsAndRounds)
{
    Layers layers;
    PassClampAndConvertTo8bit convert;
    OwnedImage<RGBf> light(2, 2);
    light.at(0, 0) = RGBf{-0.5f, 0.0f, 1.0f};
    // 0.5 * 255 = 127.5 rounds to 128, and (0.499 / 255) * 255 = 0.499 rounds to 0.
    light.at(1, 0) = RGBf{2.0f, 0.5f, 0.499f / 255.0f};
    // NaN becomes 0, 0.002 * 255 = 0.51 rounds to 1, and 0.998 * 255 = 254.49 rounds to 254.
    light.at(0, 1) = RGBf{__builtin_nanf(""), 0.002f, 0.998f};
    // 63.75 rounds to 64, 191.25 to 191, and 0.1f * 255, just above 25.5, to 26.
    light.at(1, 1) = RGBf{0.25f, 0.75f, 0.1f};
    CompositorTileBuffers b;
    b.target = layers.target;
    b.accumulation = &light;
    // The tile maps accumulation pixel (x, y) to target pixel (10 + x, 20 + y) and sets alpha to
    // 255. Column 12 stays untouched because the tile's max edge is exclusive.
    convert.render(0, box(10, 20, 12, 22), b);
    EXPECT_EQ(layers.target.at(10, 20), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(layers.target.at(11, 20), (RGBA{255, 128, 0, 255}));
    EXPECT_EQ(layers.target.at(10, 21), (RGBA{0, 1, 254, 255}));
    EXPECT_EQ(layers.target.at(11, 21), (RGBA{64, 191, 26, 255}));
    EXPECT_EQ(layers.target.at(12, 20), untouched);
}

TEST(MultipassCompositor, DisabledPassesAreSkipped)
{
    PBRCompositor c(CompositorCreationContext{});
    Layers layers;
    c.resizeBuffers(Layers::W, Layers::H, 64, 64);
    // With the conversion pass disabled nothing reaches the target, so every pixel must keep the
    // marker.
    c.pass(1)->setEnabled(false);
    layers.composite(c, tilesOf({box(0, 0, 40, 40)}));
    EXPECT_EQ(checkComposited(layers, {}), "");
}

// Each worker renders with its own scratch images, sized to the maximum tile, zeroed over the
// tile before the first pass.
TEST(MultipassCompositor, ScratchImagesPerThread)
{
    ThreadPool pool(3, 3);
    MultipassCompositor c(CompositorCreationContext{&pool});
    auto* probe = mallocNew<ProbePass>();
    c.addPass(probe);
    c.resizeBuffers(Layers::W, Layers::H, 32, 16);
    // resizeBuffers passes the maximum tile size on to the added pass.
    EXPECT_EQ(probe->maxW, 32);
    Layers layers;
    Vec<Box> boxes, tiles;
    boxes.pushBack(box(0, 0, 150, 100));
    tileAreas(boxes, 32, 16, tiles);
    // Four rounds reuse the same scratch images, so the dirt ProbePass leaves in one round must be
    // cleared before the next.
    for (int round = 0; round < 4; ++round)
        layers.composite(c, tiles);
    EXPECT_EQ(probe->tiles, int(4 * tiles.length()));
    EXPECT_TRUE(probe->allZeroed);
    EXPECT_TRUE(probe->aligned);
    EXPECT_TRUE(probe->sized);
    // One scratch set per thread index, never shared between indices.
    std::set<int> indices;
    for (const auto& [index, scratch] : probe->scratchOf)
    {
        EXPECT_TRUE(index >= 0 && index < pool.numThreads());
        indices.insert(index);
    }
    // Equal sizes mean each thread index appeared with only one scratch image. Equal counts of
    // distinct accumulation images mean no two indices shared one.
    EXPECT_EQ(indices.size(), probe->scratchOf.size());
    EXPECT_EQ(probe->accumulations.size(), probe->scratchOf.size());
}

TEST(MultipassCompositor, TilesReachingPastTheTargetAreClipped)
{
    PBRCompositor c(CompositorCreationContext{});
    Layers layers;
    c.resizeBuffers(Layers::W, Layers::H, 64, 64);
    Vec<Box> tiles;
    // This tile reaches 34 pixels past the right edge and 44 past the bottom; the next starts 10
    // pixels before the origin. Only their parts inside 150 by 100 may change.
    tiles.pushBack(box(120, 80, 184, 144));
    tiles.pushBack(box(-10, -10, 20, 20));
    layers.composite(c, tiles);
    EXPECT_EQ(checkComposited(layers, {box(120, 80, 150, 100), box(0, 0, 20, 20)}), "");
}

TEST(MultipassCompositorDeathTest, TileLargerThanTheScratchIsFatal)
{
    PBRCompositor c(CompositorCreationContext{});
    Layers layers;
    c.resizeBuffers(Layers::W, Layers::H, 64, 64);
    Vec<Box> tiles;
    // At 65 pixels wide, the tile is one column wider than the 64 given to resizeBuffers, and
    // compositing must abort with a message containing "tile larger".
    tiles.pushBack(box(0, 0, 65, 10));
    EXPECT_DEATH(layers.composite(c, tiles), "tile larger");
}
