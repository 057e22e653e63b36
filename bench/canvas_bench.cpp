// Cost of the editor's vector and text drawing: one meter frame of LEDs (120 circles of
// radius 3), and a 10-character value label at 32 px with its glyphs cached (every frame
// after the first) and uncached (the first drawing at a new size or position).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "plugkit/canvas/canvas.h"
#include "plugkit/core/memory.h"
#include "plugkit/graphics/filltext.h"
#include "plugkit/graphics/font.h"

using namespace plugkit;

namespace
{

struct Target
{
    int32_t width, height;
    std::vector<RGBA> pixels;

    Target(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * h, rgba(20, 20, 24, 255))
    {
    }
    ImageRef<RGBA> ref()
    {
        return ImageRef<RGBA>{width, height, int64_t(width) * 4, pixels.data()};
    }
};

const std::vector<uint8_t>& fontBytes()
{
    static const std::vector<uint8_t> bytes = []
    {
        std::ifstream in(VELLOX_FONT_FILE, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    }();
    return bytes;
}

const char kLabel[] = "-12.5 dB x"; // 10 characters

void BM_FillCircle_MeterFrame(benchmark::State& state)
{
    Target target(400, 60);
    Canvas canvas;
    for (auto _ : state)
    {
        canvas.initialize(target.ref());
        canvas.fillStyle(rgba(60, 230, 90, 255));
        for (int i = 0; i < 120; ++i)
            canvas.fillCircle(6.0f + 9.5f * float(i % 40), 10.0f + 18.0f * float(i / 40), 3.0f);
        benchmark::DoNotOptimize(target.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 120);
}
BENCHMARK(BM_FillCircle_MeterFrame);

void BM_FillText_Label32px_Cached(benchmark::State& state)
{
    Target target(200, 50);
    Font* font = mallocNew<Font>(fontBytes().data(), fontBytes().size());
    fillText(target.ref(), *font, kLabel, 32, 0, rgba(240, 230, 210, 255), 100, 25, hAlignCenter,
             vAlignCenter);
    for (auto _ : state)
    {
        fillText(target.ref(), *font, kLabel, 32, 0, rgba(240, 230, 210, 255), 100, 25,
                 hAlignCenter, vAlignCenter);
        benchmark::DoNotOptimize(target.pixels.data());
    }
    destroyFree(font);
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_FillText_Label32px_Cached);

// Every iteration draws with a new font, so every glyph is rasterised; making and destroying
// the font are not timed.
void BM_FillText_Label32px_Uncached(benchmark::State& state)
{
    Target target(200, 50);
    for (auto _ : state)
    {
        state.PauseTiming();
        Font* font = mallocNew<Font>(fontBytes().data(), fontBytes().size());
        state.ResumeTiming();
        fillText(target.ref(), *font, kLabel, 32, 0, rgba(240, 230, 210, 255), 100, 25,
                 hAlignCenter, vAlignCenter);
        benchmark::DoNotOptimize(target.pixels.data());
        state.PauseTiming();
        destroyFree(font);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_FillText_Label32px_Uncached);

} // namespace
