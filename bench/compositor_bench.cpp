// Cost of the lighting layer's frame stages at the editor's largest scale (1800 x 948):
// compositing the whole picture in 64 x 64 tiles on a worker pool of up to 3 threads (what a
// resize costs) and one 80 x 80 knob area (what a lighting widget's change costs), mip
// regeneration of that area, and the dirty-rectangle bookkeeping of a busy frame (marks from
// 40 widgets pulled and turned into every derived list). Items are pixels or marks.

#include <benchmark/benchmark.h>

#include <random>

#include "plugkit/core/threadpool.h"
#include "plugkit/graphics/mipmap.h"
#include "plugkit/graphics/ownedimage.h"
#include "plugkit/gui/dirtyrectlist.h"
#include "plugkit/gui/framerectangles.h"
#include "plugkit/gui/lightingmipmaps.h"
#include "plugkit/gui/pbrcompositor.h"
#include "plugkit/gui/tileareas.h"

namespace
{

using namespace plugkit;

constexpr int32_t kWidth = 1800, kHeight = 948;

struct LightingLayer
{
    Mipmap<RGBA> diffuse, material;
    Mipmap<L16> depth;
    OwnedImage<RGBA> composited;

    LightingLayer()
    {
        diffuse.size(5, kWidth, kHeight);
        material.size(0, kWidth, kHeight);
        depth.size(4, kWidth, kHeight);
        depth.level(0).size(kWidth, kHeight, 1, 1, 1);
        composited.size(kWidth, kHeight, 0, 16);
        std::mt19937 random(5);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                const uint32_t bits = random();
                diffuse.level(0).at(x, y) = rgba(uint8_t(bits), uint8_t(bits >> 8),
                                                 uint8_t(bits >> 16), uint8_t(bits >> 24));
                depth.level(0).at(x, y) = L16{uint16_t(bits >> 7)};
            }
    }
};

void composite(benchmark::State& state, const Box& area)
{
    ThreadPool pool(0, 3);
    PBRCompositor compositor(CompositorCreationContext{&pool});
    compositor.resizeBuffers(kWidth, kHeight, 64, 64);
    LightingLayer layer;
    Vec<Box> areas, tiles;
    areas.pushBack(area);
    tileAreas(areas, 64, 64, tiles);
    for (auto _ : state)
    {
        compositor.compositeTile(layer.composited, tiles, layer.diffuse, layer.material,
                                 layer.depth, nullptr);
        benchmark::DoNotOptimize(layer.composited.pixels());
    }
    state.SetItemsProcessed(state.iterations() * area.area());
    state.counters["threads"] = pool.numThreads();
}

void BM_CompositeWholeFrame(benchmark::State& state)
{
    composite(state, Box{{0, 0}, {kWidth, kHeight}});
}
BENCHMARK(BM_CompositeWholeFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CompositeKnobArea(benchmark::State& state)
{
    composite(state, Box::fromXYWH(301, 417, 80, 80));
}
BENCHMARK(BM_CompositeKnobArea)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RegenerateMipmapsKnobArea(benchmark::State& state)
{
    LightingLayer layer;
    Vec<Box> areas;
    areas.pushBack(Box::fromXYWH(301, 417, 80, 80));
    for (auto _ : state)
    {
        regenerateLightingMipmaps(layer.diffuse, layer.depth, areas);
        benchmark::DoNotOptimize(layer.diffuse.level(1).pixels());
    }
    state.SetItemsProcessed(state.iterations() * areas[0].area());
}
BENCHMARK(BM_RegenerateMipmapsKnobArea)->Unit(benchmark::kMicrosecond);

// 40 widgets on a grid, each marking its area and a label below it that overlaps the next
// row, on both layers; then the frame pulls and derives its lists.
void BM_DirtyRectanglesBusyFrame(benchmark::State& state)
{
    DirtyRectList raw, pbr;
    FrameRectangles frame;
    const Box userArea{{0, 0}, {kWidth, kHeight}};
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 40; ++i)
        {
            const int32_t x = 20 + (i % 10) * 170, y = 30 + (i / 10) * 220;
            raw.addRect(Box::fromXYWH(x, y, 150, 150));
            raw.addRect(Box::fromXYWH(x - 10, y + 140, 170, 90));
            pbr.addRect(Box::fromXYWH(x + 30, y + 30, 90, 90));
        }
        frame.pullFrom(raw, pbr);
        frame.recomputeDerived(kWidth, kHeight, 0, userArea);
        benchmark::DoNotOptimize(frame.rectsToDisplayDisjoint.ptr());
        frame.endFrame();
    }
    state.SetItemsProcessed(state.iterations() * 120);
}
BENCHMARK(BM_DirtyRectanglesBusyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
