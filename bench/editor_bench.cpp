// Cost of one frame of the product's editor at its largest size (1800 x 948, the window's
// ARGB format), measured after warm-up (every picture resampled, every glyph cached). Each
// frame is a timer tick (collecting the dirty areas) and a paint:
//   AllDirty_RawOnly   - the whole editor marked on the raw layer;
//   AllDirty_AllLayers - the whole editor marked on every layer, as after opening;
//   KnobValueChange    - one knob's value changed (the knob and its label redrawn), as a
//                        host automation or a drag step does.

#include <benchmark/benchmark.h>

#include "editor/gui.h"
#include "engine/main.h"
#include "plugkit/client/parameter.h"
#include "plugkit/core/memory.h"
#include "plugkit/window/headlesswindow.h"

using namespace plugkit;

namespace
{

constexpr int32_t kWidth = 1800, kHeight = 948;

IWindow* makeWindow(void*, void*, IWindowListener* listener, int32_t w, int32_t h)
{
    return mallocNew<HeadlessWindow>(listener, w, h, WindowPixelFormat::ARGB8);
}

struct OpenEditor
{
    OpenEditor()
    {
        vellox::installVelloxGUI();
        client = mallocNew<vellox::VelloxClient>();
        gui = static_cast<vellox::VelloxGUI*>(client->getOrCreateGraphics());
        gui->setWindowFactory(&makeWindow, nullptr);
        gui->openUI(nullptr, nullptr, nullptr, WindowBackend::Automatic);
        window()->requestResize(kWidth, kHeight, false);
        for (int i = 0; i < 5; ++i)
        {
            gui->setDirtyWhole(layerAll);
            frame();
        }
    }
    ~OpenEditor() { destroyFree(client); }
    HeadlessWindow* window() { return static_cast<HeadlessWindow*>(gui->window()); }
    void frame()
    {
        window()->tick(16);
        window()->paint();
    }
    vellox::VelloxClient* client;
    vellox::VelloxGUI* gui;
};

void runWholeFrames(benchmark::State& state, UILayer layer)
{
    OpenEditor open;
    for (auto _ : state)
    {
        open.gui->setDirtyWhole(layer);
        open.frame();
    }
    benchmark::DoNotOptimize(open.gui->windowImage().pixels);
}

void BM_EditorFrame_AllDirty_RawOnly(benchmark::State& state)
{
    runWholeFrames(state, layerRawOnly);
}

void BM_EditorFrame_AllDirty_AllLayers(benchmark::State& state)
{
    runWholeFrames(state, layerAll);
}

// "Bass amount" between two values, whose filmstrip frames and label glyphs the warm-up
// made.
void BM_EditorFrame_KnobValueChange(benchmark::State& state)
{
    OpenEditor open;
    Parameter* bass = open.client->param(vellox::paramBassAmount);
    const double values[2] = {0.37, 0.64};
    for (double v : values)
    {
        bass->setFromHost(v);
        open.frame();
    }
    int i = 0;
    for (auto _ : state)
    {
        bass->setFromHost(values[i ^= 1]);
        open.frame();
    }
    benchmark::DoNotOptimize(open.gui->windowImage().pixels);
}

} // namespace

BENCHMARK(BM_EditorFrame_AllDirty_RawOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorFrame_AllDirty_AllLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorFrame_KnobValueChange)->Unit(benchmark::kMicrosecond)->UseRealTime();
