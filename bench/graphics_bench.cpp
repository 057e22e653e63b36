// Cost of the editor's per-pixel work on a whole frame of the largest scale (1800 x 948):
// blending a picture over the raw layer, copying rows (the reference: what a frame costs at
// memory speed), and resampling the 1200 x 632 background and one 80 x 80 knob frame.
// Items are destination pixels.

#include <benchmark/benchmark.h>

#include <random>

#include "plugkit/core/memory.h"
#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/graphics/imageresizer.h"
#include "plugkit/graphics/ownedimage.h"

namespace
{

using namespace plugkit;

constexpr int32_t kFrameWidth = 1800, kFrameHeight = 948;

void fillRandom(OwnedImage<RGBA>& image, uint32_t seed)
{
    std::mt19937 random(seed);
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x)
        {
            const uint32_t bits = random();
            image.at(x, y) =
                rgba(uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24));
        }
}

// The raw layer's configuration: rows 16-byte aligned, three trailing pixels.
OwnedImage<RGBA>* rawLayer()
{
    auto* image = mallocNew<OwnedImage<RGBA>>(kFrameWidth, kFrameHeight, 0, 16, 3);
    fillRandom(*image, 1);
    return image;
}

void alphaBlendOverFrame(benchmark::State& state)
{
    OwnedImage<RGBA>* destination = rawLayer();
    OwnedImage<RGBA> source(kFrameWidth, kFrameHeight);
    fillRandom(source, 2);
    const Box frame{{0, 0}, {kFrameWidth, kFrameHeight}};
    for (auto _ : state)
    {
        alphaBlendOver(source, *destination, frame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrameWidth * kFrameHeight);
    destroyFree(destination);
}
BENCHMARK(alphaBlendOverFrame)->Unit(benchmark::kMillisecond);

void alphaBlendOverMaskFrame(benchmark::State& state)
{
    OwnedImage<RGBA>* destination = rawLayer();
    OwnedImage<RGBA> source(kFrameWidth, kFrameHeight);
    OwnedImage<L8> mask(kFrameWidth, kFrameHeight);
    fillRandom(source, 3);
    std::mt19937 random(4);
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x)
            mask.at(x, y) = L8{uint8_t(random())};
    const Box frame{{0, 0}, {kFrameWidth, kFrameHeight}};
    for (auto _ : state)
    {
        alphaBlendOver(source, mask, *destination, frame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrameWidth * kFrameHeight);
    destroyFree(destination);
}
BENCHMARK(alphaBlendOverMaskFrame)->Unit(benchmark::kMillisecond);

void copyFrame(benchmark::State& state)
{
    OwnedImage<RGBA>* destination = rawLayer();
    OwnedImage<RGBA> source(kFrameWidth, kFrameHeight);
    fillRandom(source, 5);
    const Box frame{{0, 0}, {kFrameWidth, kFrameHeight}};
    for (auto _ : state)
    {
        copyBox<RGBA>(source, *destination, frame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrameWidth * kFrameHeight);
    destroyFree(destination);
}
BENCHMARK(copyFrame)->Unit(benchmark::kMillisecond);

// Arguments: source width, height, destination width, height, recipe (0 linear, 1 sRGB).
void resizePicture(benchmark::State& state)
{
    const ImageResizer resizer;
    OwnedImage<RGBA> source(int32_t(state.range(0)), int32_t(state.range(1)));
    OwnedImage<RGBA> destination(int32_t(state.range(2)), int32_t(state.range(3)));
    fillRandom(source, 6);
    const ResizeRecipe recipe =
        state.range(4) ? ResizeRecipe::sRGBWithAlpha : ResizeRecipe::linear4Channel;
    for (auto _ : state)
    {
        resizer.resize(source, destination, recipe);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(2) * state.range(3));
}
BENCHMARK(resizePicture)
    ->ArgNames({"sw", "sh", "dw", "dh", "srgb"})
    ->Args({1200, 632, 1800, 948, 0}) // background at the largest scale
    ->Args({1200, 632, 780, 411, 0})  // background at the smallest scale
    ->Args({80, 80, 120, 120, 0})     // one knob frame
    ->Args({80, 80, 120, 120, 1})     // a switch picture of the same size
    ->Unit(benchmark::kMillisecond);

} // namespace
