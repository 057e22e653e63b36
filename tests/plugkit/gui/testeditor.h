#pragma once
// An editor root for tests: the product's size rules (1200 x 632 at six scales), a plain
// background colour, solid-colour widgets that count their draws, a headless window, and a
// client whose host may accept or refuse resizes.

#include <atomic>
#include <vector>

#include "plugkit/client/iclient.h"
#include "plugkit/core/memory.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/gui/guigraphics.h"
#include "plugkit/window/headlesswindow.h"

namespace guitest
{

using namespace plugkit;

inline SizeConstraints productSizeConstraints()
{
    static const float scales[6] = {0.65f, 0.75f, 0.85f, 1.0f, 1.25f, 1.5f};
    return SizeConstraints::discreteScales(1200, 632, scales, 6);
}

// A widget of one colour; counts its draws (from the renderer's threads).
class SolidElement : public UIElement
{
public:
    SolidElement(UIContext* context, RGBA colour, uint32_t flags = uiFlagRaw)
        : UIElement(context, flags), colour(colour)
    {
    }
    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override
    {
        ++rawDraws;
        for (const Box& r : dirtyRects)
            fillBox(rawMap, r, colour);
    }
    RGBA colour;
    std::atomic<int> rawDraws{0};
};

inline SolidElement* addSolid(UIElement* parent, Box box, RGBA colour,
                              uint32_t flags = uiFlagRaw, int32_t z = 0)
{
    auto* e = mallocNew<SolidElement>(parent->context(), colour, flags);
    e->setZOrder(z);
    parent->addChild(e);
    e->setPosition(box);
    return e;
}

// The window a TestEditor opens: headless, in the pixel format asked for.
struct HeadlessWindowOptions
{
    WindowPixelFormat format = WindowPixelFormat::RGBA8;
    HeadlessWindow* last = nullptr;
};

inline IWindow* makeHeadlessWindow(void* userData, void*, IWindowListener* listener, int32_t width,
                                   int32_t height)
{
    auto* options = static_cast<HeadlessWindowOptions*>(userData);
    options->last = mallocNew<HeadlessWindow>(listener, width, height, options->format);
    return options->last;
}

class TestEditor : public GUIGraphics
{
public:
    static constexpr RGBA kBackground{20, 40, 60, 255};

    explicit TestEditor(WindowPixelFormat format = WindowPixelFormat::RGBA8)
        : GUIGraphics(productSizeConstraints(), uiFlagRaw | uiFlagAnimated)
    {
        windowOptions.format = format;
        setWindowFactory(&makeHeadlessWindow, &windowOptions);
        setUpdateMargin(0);
    }
    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override
    {
        ++rawDraws;
        for (const Box& r : dirtyRects)
        {
            fillBox(rawMap, r, kBackground);
            drawnArea += r.area();
        }
    }
    void onScreenshot(ImageRef<RGBA> rawImage, WindowPixelFormat pixelFormat, ImageRef<RGBA>,
                      ImageRef<L16>, ImageRef<RGBA>) override
    {
        ++screenshots;
        screenshotFormat = pixelFormat;
        screenshotSize = {rawImage.width, rawImage.height};
        screenshotPixel = rawImage.at(0, 0);
    }

    HeadlessWindow* headless() { return static_cast<HeadlessWindow*>(window()); }
    // A tick and a paint.
    void frame(uint32_t elapsedMs = 16)
    {
        headless()->tick(elapsedMs);
        headless()->paint();
    }
    // Pixel (x, y) of the window as opaque RGBA.
    RGBA shown(int32_t x, int32_t y)
    {
        return opaqueRGBAFromWindowPixel(windowImage().at(x, y), windowOptions.format);
    }

    HeadlessWindowOptions windowOptions;
    std::atomic<int> rawDraws{0};
    std::atomic<int64_t> drawnArea{0};
    int screenshots = 0;
    WindowPixelFormat screenshotFormat = WindowPixelFormat::RGBA8;
    Vector screenshotSize{};
    RGBA screenshotPixel{};
};

// A client whose host answers resize requests as told; an accepting host resizes the window
// before it answers, as a real host does.
class ResizingClient : public IClient
{
public:
    bool hostAccepts = true;
    GUIGraphics* editor = nullptr;
    int requests = 0;
    int notifications = 0;
    int editorTimers = 0;
    PluginFormat format = PluginFormat::VST3;
    DAW daw = DAW::Unknown;

    bool requestResize(int width, int height) override
    {
        ++requests;
        if (!hostAccepts)
            return false;
        return editor->window()->requestResize(width, height, false);
    }
    bool notifyResized() override
    {
        ++notifications;
        return true;
    }
    DAW getDAW() override { return daw; }
    PluginFormat getPluginFormat() override { return format; }
    void onEditorTimer() override { ++editorTimers; }
};

} // namespace guitest
