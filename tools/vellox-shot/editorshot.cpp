/*
 * Drives the plug-in's editor without a screen so it can be pictured. It builds the built-in
 * factory, instance and parameter table, then reroutes the GUI's window creation to a
 * HeadlessWindow held in window_. Callers open the editor at a scale, apply settings, replay
 * ShotEvents and meter levels, and then read picture(). Each event and meter call ends with one
 * tick and paint. Event coordinates are in layout units mapped through the scale. moveTo tracks
 * the last pointer position, so repeated positions are not re-sent and drags are relative to it.
 */
#include "editorshot.h"

#include <cmath>

#include "editor/gui.h"
#include "editor/layout.h"
#include "engine/main.h"
#include "errors.h"
#include "parametertable.h"
#include "plugininstance.h"
#include "plugkit/core/memory.h"
#include "plugkit/gui/sizeconstraints.h"
#include "plugkit/vst3/pluginentry.h"
#include "plugkit/vst3/vst3client.h"
#include "plugkit/window/headlesswindow.h"
#include "settings.h"

namespace vellox::shot
{

using namespace plugkit;

EditorShot::EditorShot()
{
    // The bundle's own factory, built in this program: the same instances, the same editor.
    installVelloxGUI();
    factory_ = GetPluginFactoryInternal<VelloxClient>();
    // If the instance or table cannot be built, the factory reference taken above is released
    // before rethrowing, since the destructor will not run.
    try
    {
        plugin_ = std::make_unique<render::PluginInstance>(factory_, "Vellox (built in)");
        table_ = std::make_unique<render::ParameterTable>(*plugin_);
    }
    catch (...)
    {
        plugin_.reset();
        factory_->release();
        throw;
    }
    // The plug-in is one object; its controller is the VST3Client around the client.
    auto* instance = static_cast<VST3Client*>(plugin_->controller());
    client_ = static_cast<VelloxClient*>(instance->client());
    gui_ = static_cast<VelloxGUI*>(client_->getOrCreateGraphics());
    if (gui_ == nullptr)
        throw render::RenderError("the plug-in made no editor");
    // With `this` as context, openUI creates its window through makeWindow, which is how window_
    // gets set.
    gui_->setWindowFactory(&EditorShot::makeWindow, this);
}

EditorShot::~EditorShot()
{
    // The teardown order matters: the editor closes first, then the table and instance go, and the
    // factory is released last.
    close();
    table_.reset();
    plugin_.reset();
    factory_->release();
}

IWindow* EditorShot::makeWindow(void* shot, void*, IWindowListener* listener, int32_t width,
                                int32_t height)
{
    auto* self = static_cast<EditorShot*>(shot);
    self->window_ = mallocNew<HeadlessWindow>(listener, width, height);
    return self->window_;
}

bool EditorShot::Host::requestResize(int width, int height)
{
    // The editor's resize requests are refused while no window is open.
    return shot_.window_ != nullptr && shot_.window_->requestResize(width, height, false);
}

void EditorShot::applySettings(const std::string& preset, const std::vector<std::string>& sets)
{
    // The preset is applied before the individual assignments, so a --set overrides the preset's
    // value for that parameter.
    if (!preset.empty())
        for (const render::Setting& s : render::presetSettings(*table_, *plugin_, preset))
            plugin_->setParameter(s.id, s.normalized);
    for (const std::string& assignment : sets)
        for (const render::Setting& s : render::assignmentSettings(*table_, *plugin_, assignment))
            plugin_->setParameter(s.id, s.normalized);
}

void EditorShot::open(float scale)
{
    close();
    scale_ = scale;
    if (gui_->openUI(nullptr, nullptr, &host_, WindowBackend::Automatic) == nullptr)
        throw render::RenderError("the editor's window could not be opened");
    // The window is resized to the layout size at `scale`, and one frame is painted so a picture
    // is available right after open.
    window_->requestResize(SizeConstraints::scaledLength(kLayoutWidth, scale),
                           SizeConstraints::scaledLength(kLayoutHeight, scale), false);
    frame();
}

void EditorShot::close()
{
    if (window_ == nullptr)
        return;
    gui_->closeUI();
    window_ = nullptr;
    // The pointer state is reset, so the first event after the next open always sends a move.
    hasPosition_ = false;
    buttonHeld_ = false;
    justPressed_ = false;
}

bool EditorShot::isOpen() const
{
    return window_ != nullptr;
}

void EditorShot::frame()
{
    window_->tick(kFrameMs);
    window_->paint();
}

int32_t EditorShot::mapped(int32_t c) const
{
    return scaleLayoutCoordinate(c, scale_);
}

// The pointer reaches a position before anything happens there, as a real mouse does.
void EditorShot::moveTo(int32_t x, int32_t y)
{
    // An identical position is not re-sent; drag clears hasPosition_ to get past this check.
    if (hasPosition_ && x == lastX_ && y == lastY_)
        return;
    window_->mouseMove(mapped(x), mapped(y));
    hasPosition_ = true;
    lastX_ = x;
    lastY_ = y;
    justPressed_ = false;
}

void EditorShot::setKeys(bool ctrl, bool shift, bool alt)
{
    window_->setModifiers(ctrl, shift, alt);
}

void EditorShot::run(const ShotEvent& e)
{
    switch (e.kind)
    {
    case ShotEvent::move:
        moveTo(e.x, e.y);
        break;
    case ShotEvent::press:
        moveTo(e.x, e.y);
        setKeys(e.ctrl, e.shift, e.alt);
        window_->mouseDown(mapped(e.x), mapped(e.y), e.button);
        buttonHeld_ = true;
        heldButton_ = e.button;
        justPressed_ = true;
        break;
    case ShotEvent::release:
        moveTo(e.x, e.y);
        // The button held since the last press is released; with none held, the left button is
        // used.
        window_->mouseUp(mapped(e.x), mapped(e.y), buttonHeld_ ? heldButton_ : MouseButton::left);
        setKeys(false, false, false);
        buttonHeld_ = false;
        break;
    case ShotEvent::doubleClick:
        moveTo(e.x, e.y);
        setKeys(e.ctrl, e.shift, e.alt);
        // A double click is sent as two press and release pairs with click counts 1 and 2.
        window_->mouseDown(mapped(e.x), mapped(e.y), e.button, 1);
        window_->mouseUp(mapped(e.x), mapped(e.y), e.button);
        window_->mouseDown(mapped(e.x), mapped(e.y), e.button, 2);
        window_->mouseUp(mapped(e.x), mapped(e.y), e.button);
        setKeys(false, false, false);
        buttonHeld_ = false;
        break;
    case ShotEvent::drag:
    {
        // The window reports no movement for the first move after a press: that move is
        // made at the press position, so the drag moves by all of (dx, dy).
        if (justPressed_)
            window_->mouseMove(mapped(lastX_), mapped(lastY_));
        const int32_t x = lastX_ + e.dx, y = lastY_ + e.dy;
        // hasPosition_ is cleared so the move is sent even when dx and dy are zero.
        hasPosition_ = false;
        moveTo(x, y);
        break;
    }
    case ShotEvent::wheel:
        moveTo(e.x, e.y);
        setKeys(e.ctrl, e.shift, e.alt);
        if (e.buttonGiven)
            window_->mouseDown(mapped(e.x), mapped(e.y), e.button);
        // dy counts wheel notches, one event each, and its sign sets the direction; dy = -3 sends
        // three events of -1.0.
        for (int i = 0; i < std::abs(e.dy); ++i)
            window_->mouseWheel(mapped(e.x), mapped(e.y), 0.0, e.dy > 0 ? 1.0 : -1.0);
        if (e.buttonGiven)
            window_->mouseUp(mapped(e.x), mapped(e.y), e.button);
        setKeys(false, false, false);
        break;
    case ShotEvent::key:
        window_->keyDown(e.keyName);
        window_->keyUp(e.keyName);
        break;
    }
    frame();
}

void EditorShot::feedMeters(std::optional<double> inputDb, std::optional<double> outputDb)
{
    auto block = [](double dB) {
        // The level is converted from decibels to linear: -6 dB gives 10^(-0.3), about 0.501, and
        // negative infinity gives 0.
        const float level = std::isinf(dB) && dB < 0 ? 0.0f : float(std::pow(10.0, dB / 20.0));
        return std::vector<float>(size_t(kMeterBlockFrames), level);
    };
    // As the engine does: only while it holds the editor.
    if (client_->graphicsAcquire() != nullptr)
    {
        if (inputDb)
            gui_->sendinputBargraphLinearValueToUI(block(*inputDb).data(), kMeterBlockFrames,
                                                   kMeterSampleRate);
        if (outputDb)
            gui_->sendoutputBargraphLinearValueToUI(block(*outputDb).data(), kMeterBlockFrames,
                                                    kMeterSampleRate);
        client_->graphicsRelease();
    }
    frame();
}

Picture EditorShot::picture() const
{
    Picture p;
    p.width = window_->width();
    p.height = window_->height();
    // Pixels are stored row by row at y * width + x, each converted from the window's pixel format
    // to opaque RGBA.
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    const ImageRef<RGBA>& buffer = window_->buffer();
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            p.pixels[size_t(y) * size_t(p.width) + size_t(x)] =
                opaqueRGBAFromWindowPixel(buffer.at(x, y), window_->pixelFormat());
    return p;
}

} // namespace vellox::shot
