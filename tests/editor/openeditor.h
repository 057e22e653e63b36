#pragma once
// The product's editor as a host opens it, for the editor's tests: a VelloxClient (reporting
// to a recording host) whose editor object is made by the installed editor factory, opened
// on a headless window at one of the six scales, with a host that accepts every size.

#include <gtest/gtest.h>

#include <cstdint>

#include "editor/gui.h"
#include "engine/main.h"
#include "plugkit/core/memory.h"
#include "plugkit/gui/testeditor.h"
#include "plugkit/window/headlesswindow.h"
#include "widgettree.h"

namespace editortest
{

// The size the editor takes at scale s.
inline plugkit::Vector sizeAtScale(float s)
{
    return {plugkit::SizeConstraints::scaledLength(vellox::kLayoutWidth, s),
            plugkit::SizeConstraints::scaledLength(vellox::kLayoutHeight, s)};
}

class OpenEditor
{
public:
    explicit OpenEditor(float scale = 1.0f)
    {
        vellox::installVelloxGUI();
        client = plugkit::mallocNew<vellox::VelloxClient>();
        client->setHostCommand(&host);
        gui = static_cast<vellox::VelloxGUI*>(client->getOrCreateGraphics());
        gui->setWindowFactory(&guitest::makeHeadlessWindow, &windowOptions);
        windowClient.editor = gui;
        open();
        setScale(scale);
    }
    ~OpenEditor()
    {
        plugkit::destroyFree(client);
        vellox::setEditorFactory(nullptr);
    }
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

    void open()
    {
        ASSERT_NE(nullptr, gui->openUI(nullptr, nullptr, &windowClient,
                                       plugkit::WindowBackend::Automatic));
    }
    void close() { gui->closeUI(); }

    // The window takes the size of scale s (the host accepts); then a frame.
    void setScale(float s)
    {
        const plugkit::Vector size = sizeAtScale(s);
        window()->requestResize(size.x, size.y, false);
        frame();
    }

    plugkit::HeadlessWindow* window() { return static_cast<plugkit::HeadlessWindow*>(gui->window()); }
    // A timer tick and a paint.
    void frame(uint32_t elapsedMs = 16)
    {
        window()->tick(elapsedMs);
        window()->paint();
    }
    // What the window shows at (x, y), opaque.
    plugkit::RGBA shown(int32_t x, int32_t y)
    {
        return plugkit::opaqueRGBAFromWindowPixel(gui->windowImage().at(x, y), windowOptions.format);
    }

    RecordingHost host;
    guitest::HeadlessWindowOptions windowOptions;
    guitest::ResizingClient windowClient;
    vellox::VelloxClient* client = nullptr;
    vellox::VelloxGUI* gui = nullptr;
};

} // namespace editortest
