// Cost of one editor frame at the largest size (1800 x 948, the window's ARGB format): a root
// that copies a background picture and 40 widgets that blend a picture with alpha over it,
// in rows of non-overlapping widgets (drawn in parallel on the worker pool). Each frame is a
// timer tick (collecting the dirty areas) and a paint:
//   AllDirty  - the whole user interface marked, as after a resize or a preset change;
//   SmallRect - one 24 x 24 area of one widget, as a meter or a label changing;
// on the raw layer only, or on all layers (mip regeneration and compositing of the lighting
// layer included).

#include <benchmark/benchmark.h>

#include <vector>

#include "plugkit/core/memory.h"
#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/graphics/ownedimage.h"
#include "plugkit/gui/guigraphics.h"
#include "plugkit/window/headlesswindow.h"

using namespace plugkit;

namespace
{

constexpr int32_t kWidth = 1800, kHeight = 948;

SizeConstraints editorSizes()
{
    static const float scales[6] = {0.65f, 0.75f, 0.85f, 1.0f, 1.25f, 1.5f};
    return SizeConstraints::discreteScales(1200, 632, scales, 6);
}

// A picture with some structure: gradients and a soft-edged alpha disc.
void paintPicture(OwnedImage<RGBA>& image, int32_t w, int32_t h, bool withAlpha)
{
    image.size(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            const int32_t dx = 2 * x - w, dy = 2 * y - h;
            const int32_t d = (dx * dx + dy * dy) * 255 / (w * w + 1);
            const uint8_t a = withAlpha ? uint8_t(d > 255 ? 0 : 255 - d) : 255;
            image.at(x, y) = RGBA{uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x + y) & 255), a};
        }
}

class PictureWidget : public UIElement
{
public:
    PictureWidget(UIContext* context, const OwnedImage<RGBA>* picture)
        : UIElement(context, uiFlagRaw), picture_(picture)
    {
    }
    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override
    {
        for (const Box& r : dirtyRects)
            alphaBlendOver(picture_->toRef(), rawMap, r);
    }

private:
    const OwnedImage<RGBA>* picture_;
};

class BenchEditor : public GUIGraphics
{
public:
    BenchEditor() : GUIGraphics(editorSizes(), uiFlagRaw | uiFlagAnimated)
    {
        setUpdateMargin(0);
        paintPicture(background_, kWidth, kHeight, false);
        paintPicture(widgetPicture_, 200, 170, true);
        setWindowFactory(&makeWindow, nullptr);
        for (int i = 0; i < 40; ++i)
        {
            auto* widget = mallocNew<PictureWidget>(uiContext(), &widgetPicture_);
            addChild(widget);
            widgets_.push_back(widget);
        }
    }
    void reflow() override
    {
        // 8 columns x 5 rows.
        for (size_t i = 0; i < widgets_.size(); ++i)
            widgets_[i]->setPosition(
                Box::fromXYWH(20 + int32_t(i % 8) * 220, 20 + int32_t(i / 8) * 185, 200, 170));
    }
    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override
    {
        for (const Box& r : dirtyRects)
            copyBox(background_.toRef(), rawMap, r);
    }
    HeadlessWindow* headless() { return static_cast<HeadlessWindow*>(window()); }
    UIElement* widget(size_t i) { return widgets_[i]; }

private:
    static IWindow* makeWindow(void*, void*, IWindowListener* listener, int32_t w, int32_t h)
    {
        return mallocNew<HeadlessWindow>(listener, w, h, WindowPixelFormat::ARGB8);
    }

    OwnedImage<RGBA> background_;
    OwnedImage<RGBA> widgetPicture_;
    std::vector<UIElement*> widgets_;
};

struct OpenEditor
{
    OpenEditor()
    {
        editor = mallocNew<BenchEditor>();
        editor->openUI(nullptr, nullptr, nullptr, WindowBackend::Automatic);
        editor->headless()->requestResize(kWidth, kHeight, false);
        frame();
    }
    ~OpenEditor() { destroyFree(editor); }
    void frame()
    {
        editor->headless()->tick(16);
        editor->headless()->paint();
    }
    BenchEditor* editor;
};

void runFrames(benchmark::State& state, bool whole, UILayer layer)
{
    OpenEditor open;
    for (auto _ : state)
    {
        if (whole)
            open.editor->setDirtyWhole(layer);
        else
            open.editor->widget(13)->setDirty(Box::fromXYWH(80, 70, 24, 24), layer);
        open.frame();
    }
    benchmark::DoNotOptimize(open.editor->windowImage().pixels);
}

void BM_Frame_AllDirty_RawOnly(benchmark::State& state)
{
    runFrames(state, true, layerRawOnly);
}
void BM_Frame_AllDirty_AllLayers(benchmark::State& state)
{
    runFrames(state, true, layerAll);
}
void BM_Frame_SmallRect_RawOnly(benchmark::State& state)
{
    runFrames(state, false, layerRawOnly);
}
void BM_Frame_SmallRect_AllLayers(benchmark::State& state)
{
    runFrames(state, false, layerAll);
}

} // namespace

BENCHMARK(BM_Frame_AllDirty_RawOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame_AllDirty_AllLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame_SmallRect_RawOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Frame_SmallRect_AllLayers)->Unit(benchmark::kMicrosecond)->UseRealTime();
