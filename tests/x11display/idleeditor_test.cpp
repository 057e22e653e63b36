// The product's editor open on a real X server and left alone: once the audio has stopped and
// the meters have gone dark, the window's timer ticks draw no frame and send the server no
// request (so no byte) at all, counted over 2 s of real ticks.

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "editor/gui.h"
#include "engine/main.h"
#include "plugkit/vst3/fakerunloop.h"
#include "plugkit/vst3/instance.h"
#include "plugkit/window/x11window.h"

// Last: libX11's headers define macros that other headers use as names.
#include <X11/Xlib.h>

namespace
{

using namespace vst3test;
namespace pk = plugkit;

class IdleEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
        {
            if (std::getenv("DISPLAY") != nullptr && std::getenv("DISPLAY")[0] != '\0')
                FAIL() << "cannot open the display " << std::getenv("DISPLAY");
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        const int screen = DefaultScreen(display);
        parent = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1900, 1000, 0,
                                     BlackPixel(display, screen), WhitePixel(display, screen));
        XMapWindow(display, parent);
        XSync(display, False);
        vellox::installVelloxGUI();
        instance = new Instance<vellox::VelloxClient>();
        instance->prepare(48000.0, 512);
        frame.runLoop = &runLoop;
    }
    void TearDown() override
    {
        if (display == nullptr) return;
        if (view != nullptr)
        {
            view->removed();
            view->release();
        }
        delete instance;
        vellox::setEditorFactory(nullptr);
        XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }

    pk::X11Window* window()
    {
        auto* editor = static_cast<pk::GUIGraphics*>(instance->client->graphics());
        return editor != nullptr ? static_cast<pk::X11Window*>(editor->window()) : nullptr;
    }

    // One turn of a host's loop about 16 ms after the previous one, as a host runs it: the
    // descriptor's handler when readable, then the timer. Nothing else touches the window's
    // connection, so every request on it is the window's own.
    void turn()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        for (const FakeRunLoop::Reader& r : runLoop.readers)
        {
            pollfd p{r.fd, POLLIN, 0};
            if (poll(&p, 1, 0) > 0) runLoop.fireReaders();
            break;
        }
        runLoop.fireTimers();
    }
    // A loud 512-frame block through the effect (the meters are fed from it).
    void playBlock()
    {
        for (int c = 0; c < 2; ++c)
        {
            instance->in[c].resize(512);
            for (int k = 0; k < 512; ++k)
                instance->in[c][size_t(k)] = 0.7f * std::sin(float(k) * 0.05f);
        }
        instance->process(512);
    }

    Display* display = nullptr;
    Window parent = 0;
    Instance<vellox::VelloxClient>* instance = nullptr;
    FakeRunLoop runLoop;
    RunLoopFrame frame;
    v::IPlugView* view = nullptr;
};

TEST_F(IdleEditor, DrawsAndSendsNothingOnceTheMetersAreDark)
{
    view = instance->vst->createView("editor");
    ASSERT_NE(nullptr, view);
    view->setFrame(&frame);
    ASSERT_EQ(v::kResultOk, view->attached(reinterpret_cast<void*>(parent), "X11EmbedWindowID"));
    pk::X11Window* w = window();
    ASSERT_NE(nullptr, w);
    Display* windowDisplay = reinterpret_cast<Display*>(w->display());

    // Audio for 0.5 s: the meters light and the editor draws.
    for (int k = 0; k < 30; ++k)
    {
        playBlock();
        playBlock();
        turn();
    }
    const uint64_t framesWhilePlaying = w->framesDrawn();
    EXPECT_GT(framesWhilePlaying, 10u);

    // The audio stops; within 0.3 s and a little the meters are dark.
    for (int k = 0; k < 30; ++k)
        turn();

    // 2 s of idle ticks: no frame, no request.
    const uint64_t frames = w->framesDrawn();
    const unsigned long requests = XNextRequest(windowDisplay);
    int ticks = 0;
    for (; ticks < 125; ++ticks)
        turn();
    EXPECT_EQ(frames, w->framesDrawn()) << "frames drawn over " << ticks << " idle ticks";
    EXPECT_EQ(requests, XNextRequest(windowDisplay))
        << "requests sent over " << ticks << " idle ticks";
    std::printf("idle over %d ticks (2 s): %llu frames, %lu requests; %llu frames while playing\n",
                ticks, static_cast<unsigned long long>(w->framesDrawn() - frames),
                XNextRequest(windowDisplay) - requests,
                static_cast<unsigned long long>(framesWhilePlaying));
}

} // namespace
