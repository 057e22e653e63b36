// The Linux editor window on a real X server (Xvfb): a bare editor root (GUIGraphics with plain
// widgets) opened through PlugkitView in a host's top-level window, on a host-like run loop.
// The test is the host: it has its own connection, its window, a recording error handler, and
// drives the run loop by hand. Every wait is for an event the test caused, bounded in count.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "plugkit/client/parameter.h"
#include "plugkit/graphics/fillcopy.h"
#include "plugkit/gui/guigraphics.h"
#include "plugkit/vst3/fakerunloop.h"
#include "plugkit/vst3/instance.h"
#include "plugkit/vst3/recordingclient.h"
#include "plugkit/window/x11errortrap.h"
#include "plugkit/window/x11window.h"

// Last: libX11's headers define macros (Bool, None, Status...) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

using namespace vst3test;
namespace pk = plugkit;

// ---- The host's side of the display ----

std::vector<XErrorEvent> gErrors;

int recordError(Display*, XErrorEvent* e)
{
    gErrors.push_back(*e);
    return 0;
}

constexpr pk::RGBA kBackground{20, 40, 60, 255};
constexpr pk::RGBA kRed{200, 30, 40, 255};
constexpr pk::RGBA kGreen{30, 180, 90, 255};

pk::SizeConstraints editorSizes()
{
    static const float scales[6] = {0.65f, 0.75f, 0.85f, 1.0f, 1.25f, 1.5f};
    return pk::SizeConstraints::discreteScales(1200, 632, scales, 6);
}

class Solid : public pk::UIElement
{
public:
    Solid(pk::UIContext* context, pk::RGBA colour)
        : pk::UIElement(context, pk::uiFlagRaw), colour_(colour)
    {
    }
    void onDrawRaw(pk::ImageRef<pk::RGBA> raw, const pk::Vec<pk::Box>& dirty) override
    {
        for (const pk::Box& r : dirty)
            pk::fillBox(raw, r, colour_);
    }

private:
    pk::RGBA colour_;
};

// A knob-like widget: a drag edits parameter 0 from its start to its stop.
class Editing : public Solid
{
public:
    Editing(pk::UIContext* context, pk::Parameter* param) : Solid(context, kGreen), param_(param) {}
    pk::Click onMouseClick(int32_t, int32_t, pk::MouseButton, bool, pk::MouseState) override
    {
        return pk::clickStartDrag;
    }
    void onBeginDrag() override { param_->beginParamEdit(); }
    void onStopDrag() override { param_->endParamEdit(); }
    pk::MouseCursor cursorWhenMouseOver() override { return pk::MouseCursor::pointingHand; }

private:
    pk::Parameter* param_;
};

class Editor : public pk::GUIGraphics
{
public:
    Editor() : pk::GUIGraphics(editorSizes(), pk::uiFlagRaw | pk::uiFlagAnimated)
    {
        setUpdateMargin(0);
    }
    void onDrawRaw(pk::ImageRef<pk::RGBA> raw, const pk::Vec<pk::Box>& dirty) override
    {
        for (const pk::Box& r : dirty)
            pk::fillBox(raw, r, kBackground);
    }
    void reflow() override
    {
        // Widgets scale with the user interface, as the product's do.
        if (red == nullptr || knob == nullptr) return;
        const pk::Vector size = userSize();
        red->setPosition(pk::Box{{size.x / 10, size.y / 10}, {size.x / 4, size.y / 3}});
        knob->setPosition(pk::Box{{size.x / 2, size.y / 2}, {size.x * 3 / 4, size.y * 7 / 8}});
    }
    Solid* red = nullptr;
    Editing* knob = nullptr;
};

class EditorClient : public RecordingClient
{
public:
    pk::IGraphics* createGraphics() override
    {
        auto* editor = pk::mallocNew<Editor>();
        editor->red = pk::mallocNew<Solid>(editor->uiContext(), kRed);
        editor->addChild(editor->red);
        editor->knob = pk::mallocNew<Editing>(editor->uiContext(), param(0));
        editor->addChild(editor->knob);
        return editor;
    }
    Editor* editor() { return static_cast<Editor*>(graphics()); }
    pk::X11Window* window()
    {
        return editor() != nullptr ? static_cast<pk::X11Window*>(editor()->window()) : nullptr;
    }
};

// The host's frame: a run loop, and resizes it carries out, as hosts do.
struct HostFrame : RunLoopFrame
{
    v::tresult PLUGKIT_VST3_CALL resizeView(v::IPlugView* view, v::ViewRect* newSize) override
    {
        const v::tresult result = PlugFrame::resizeView(view, newSize);
        if (result == v::kResultOk) view->onSize(newSize);
        return result;
    }
};

// The host's connection, open for the whole program: an X server resets itself when its last
// client leaves, and a connection tried during the reset fails.
class HostConnection : public testing::Environment
{
public:
    void SetUp() override { display = XOpenDisplay(nullptr); }
    void TearDown() override
    {
        if (display != nullptr) XCloseDisplay(display);
        display = nullptr;
    }
    static Display* display;
};

Display* HostConnection::display = nullptr;
const auto* const gHostConnection = testing::AddGlobalTestEnvironment(new HostConnection);

class X11Display : public testing::Test
{
protected:
    void SetUp() override
    {
        display = HostConnection::display;
        if (display == nullptr)
        {
            if (std::getenv("DISPLAY") != nullptr && std::getenv("DISPLAY")[0] != '\0')
                FAIL() << "cannot open the display " << std::getenv("DISPLAY");
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        gErrors.clear();
        previousHandler = XSetErrorHandler(&recordError);
        parent = makeTopLevel(1900, 1000); // room for the largest scale, 1800 x 948
        trappedBefore = pk::X11ErrorTrap::totalCaught();
        frame.runLoop = &runLoop;
        host.i.vst->setComponentHandler(&handler);
    }

    void TearDown() override
    {
        if (display == nullptr) return;
        if (view != nullptr)
        {
            view->removed();
            view->release();
            view = nullptr;
        }
        XSync(display, False);
        EXPECT_TRUE(gErrors.empty()) << gErrors.size() << " X errors, the first code "
                                     << int(gErrors.empty() ? 0 : gErrors[0].error_code);
        EXPECT_THAT(runLoop.timers, testing::IsEmpty());
        EXPECT_THAT(runLoop.readers, testing::IsEmpty());
        EXPECT_THAT(runLoop.problems, testing::IsEmpty());
        if (parent != 0) XDestroyWindow(display, parent);
        XSync(display, False);
        XSetErrorHandler(previousHandler);
    }

    Window makeTopLevel(int width, int height)
    {
        const int screen = DefaultScreen(display);
        const Window w = XCreateSimpleWindow(
            display, RootWindow(display, screen), 0, 0, unsigned(width), unsigned(height), 0,
            BlackPixel(display, screen), WhitePixel(display, screen));
        XMapWindow(display, w);
        XSync(display, False);
        return w;
    }

    // A view attached in the host's window, on the host's run loop.
    void attach()
    {
        view = host.i.vst->createView("editor");
        ASSERT_NE(nullptr, view);
        view->setFrame(&frame);
        ASSERT_EQ(v::kResultOk,
                  view->attached(reinterpret_cast<void*>(parent), "X11EmbedWindowID"));
        ASSERT_NE(nullptr, host.client()->window());
    }
    void detach()
    {
        EXPECT_EQ(v::kResultOk, view->removed());
        view->release();
        view = nullptr;
    }

    // One turn of the host's loop: the window's descriptor when readable, then its timer.
    void turn()
    {
        pk::X11Window* w = host.client()->window();
        if (w != nullptr)
        {
            // Everything the window asked for is done, and what the server sent back is there.
            XSync(reinterpret_cast<Display*>(w->display()), False);
        }
        for (const FakeRunLoop::Reader& r : runLoop.readers)
        {
            pollfd p{r.fd, POLLIN, 0};
            if (poll(&p, 1, 0) > 0) runLoop.fireReaders();
            break;
        }
        runLoop.fireTimers();
        if (w != nullptr) XSync(reinterpret_cast<Display*>(w->display()), False);
    }
    void turns(int n)
    {
        for (int k = 0; k < n; ++k)
            turn();
    }

    // The window's pixels as the server has them, compared with the buffer the editor drew.
    void expectScreenShowsTheBuffer()
    {
        pk::X11Window* w = host.client()->window();
        ASSERT_NE(nullptr, w);
        const pk::ImageRef<pk::RGBA> buffer = host.client()->editor()->windowImage();
        XImage* shot = XGetImage(display, w->window(), 0, 0, unsigned(buffer.width),
                                 unsigned(buffer.height), AllPlanes, ZPixmap);
        ASSERT_NE(nullptr, shot);
        int64_t differing = 0;
        int firstX = -1, firstY = -1;
        for (int32_t y = 0; y < buffer.height; ++y)
            for (int32_t x = 0; x < buffer.width; ++x)
            {
                const pk::RGBA b = pk::opaqueRGBAFromWindowPixel(buffer.at(x, y), w->pixelFormat());
                const unsigned long p = XGetPixel(shot, x, y);
                const pk::RGBA s{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
                if (!(s == b) && differing++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
            }
        XDestroyImage(shot);
        EXPECT_EQ(0, differing) << "first at " << firstX << "," << firstY << " of " << buffer.width
                                << "x" << buffer.height;
    }

    // The server's colour at (x, y) of the window.
    pk::RGBA screenPixel(int x, int y)
    {
        XImage* shot =
            XGetImage(display, host.client()->window()->window(), x, y, 1, 1, AllPlanes, ZPixmap);
        if (shot == nullptr) return {};
        const unsigned long p = XGetPixel(shot, 0, 0);
        XDestroyImage(shot);
        return pk::RGBA{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
    }

    int childrenOfParent()
    {
        Window root = 0, parentOut = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0) return -1;
        if (children != nullptr) XFree(children);
        return int(count);
    }

    void sendToWindow(XEvent e)
    {
        const Window w = host.client()->window()->window();
        e.xany.window = w;
        e.xany.display = display;
        XSendEvent(display, w, False, 0, &e);
        XSync(display, False); // sent on by the server before the window next reads
    }

    Display* display = nullptr;
    XErrorHandler previousHandler = nullptr;
    Window parent = 0;
    uint64_t trappedBefore = 0;
    FakeRunLoop runLoop;
    HostFrame frame;
    ComponentHandler handler;
    struct Host
    {
        EditorClient* client() { return i.client; }
        Instance<EditorClient> i;
    } host;
    v::IPlugView* view = nullptr;
};

TEST_F(X11Display, TheEditorShowsItsPixelsInTheHostsWindow)
{
    attach();
    pk::X11Window* w = host.client()->window();
    EXPECT_EQ(pk::WindowPixelFormat::BGRA8, w->pixelFormat());
    XWindowAttributes a{};
    ASSERT_NE(0, XGetWindowAttributes(display, w->window(), &a));
    EXPECT_EQ(1200, a.width);
    EXPECT_EQ(632, a.height);
    EXPECT_EQ(IsViewable, a.map_state);
    turns(3);
    expectScreenShowsTheBuffer();
    EXPECT_EQ(kBackground, screenPixel(5, 5));
    EXPECT_EQ(kRed, screenPixel(200, 150));
    EXPECT_EQ(kGreen, screenPixel(700, 400));
    EXPECT_EQ(trappedBefore, pk::X11ErrorTrap::totalCaught());
}

// Sizes from both sides: the editor's request through the host's frame, the host's onSize,
// and the host resizing the window itself; the window's content follows each.
TEST_F(X11Display, ResizesFromTheEditorAndFromTheHost)
{
    attach();
    turns(2);
    pk::GUIGraphics* editor = host.client()->editor();
    pk::X11Window* w = host.client()->window();
    auto serverSize = [&]
    {
        XWindowAttributes a{};
        XGetWindowAttributes(display, w->window(), &a);
        return pk::Vector{a.width, a.height};
    };

    EXPECT_TRUE(editor->uiContext()->requestUIResize(1800, 948)); // the largest scale
    EXPECT_EQ((pk::Vector{1800, 948}), editor->windowSize());
    turns(2);
    EXPECT_EQ((pk::Vector{1800, 948}), serverSize());
    expectScreenShowsTheBuffer();
    EXPECT_EQ(kGreen, screenPixel(1800 * 5 / 8, 948 * 3 / 5));

    v::ViewRect smaller{0, 0, 780, 411};
    EXPECT_EQ(v::kResultOk, view->onSize(&smaller));
    turns(2);
    EXPECT_EQ((pk::Vector{780, 411}), serverSize());
    expectScreenShowsTheBuffer();

    XResizeWindow(display, w->window(), 1000, 600);
    XSync(display, False);
    turns(2);
    EXPECT_EQ((pk::Vector{1000, 600}), editor->windowSize());
    expectScreenShowsTheBuffer();
    EXPECT_EQ(trappedBefore, pk::X11ErrorTrap::totalCaught());
}

// Closed and opened again ten times while the audio thread automates a parameter: every close
// takes the window away (no child left in the host's window), and nothing errs.
TEST_F(X11Display, OpenAndCloseRepeatedlyWhileAutomated)
{
    host.i.prepare();
    std::atomic<bool> stop{false};
    std::thread audio(
        [&]
        {
            int k = 0;
            while (!stop.load())
            {
                ParameterChanges changes;
                changes.queues.push_back(ParamQueue(1, {{0, double(k % 100) / 100.0}}));
                host.i.process(64, &changes);
                ++k;
            }
        });
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        attach();
        EXPECT_EQ(1, childrenOfParent());
        turns(2);
        detach();
        XSync(display, False);
        EXPECT_EQ(0, childrenOfParent());
        EXPECT_THAT(runLoop.timers, testing::IsEmpty());
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(trappedBefore, pk::X11ErrorTrap::totalCaught());
}

// The host destroys its window before closing the editor: the window sees it go and sends it
// nothing more, and closing raises no error.
TEST_F(X11Display, TheHostsWindowGoesFirst)
{
    attach();
    turns(2);
    XDestroyWindow(display, parent);
    XSync(display, False);
    parent = 0;
    turns(2);
    EXPECT_TRUE(host.client()->window()->windowGone());
    detach();
    EXPECT_EQ(trappedBefore, pk::X11ErrorTrap::totalCaught()); // nothing sent to a gone window
}

// Input through the server: a press over the knob starts its edit; another client's grab
// taking the pointer cancels the capture, which ends the edit.
TEST_F(X11Display, PressesAndALostGrabReachTheEditor)
{
    attach();
    turns(2);
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.x = 700;
    press.xbutton.y = 400;
    press.xbutton.button = Button1;
    press.xbutton.same_screen = True;
    sendToWindow(press);
    turns(2);
    EXPECT_TRUE(host.client()->param(0)->isEditing());

    XEvent leave{};
    leave.xcrossing.type = LeaveNotify;
    leave.xcrossing.mode = NotifyGrab;
    sendToWindow(leave);
    turns(2);
    EXPECT_FALSE(host.client()->param(0)->isEditing());
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0"}), handler.calls);
}

// The pointer moved over the window by the server: the cursor the widget asks for is set on
// the window (it shows once the server's cursor is inside).
TEST_F(X11Display, PointerMovesReachTheEditor)
{
    attach();
    turns(2);
    XWarpPointer(display, None, host.client()->window()->window(), 0, 0, 0, 0, 700, 400);
    XSync(display, False);
    turns(3);
    pk::UIContext* ctx = host.client()->editor()->uiContext();
    EXPECT_EQ(host.client()->editor()->knob, ctx->mouseOver());
    XWarpPointer(display, None, host.client()->window()->window(), 0, 0, 0, 0, 50, 50);
    XSync(display, False);
    turns(3);
    EXPECT_EQ(host.client()->editor(), ctx->mouseOver());
}

// ---- An XEmbed embedder ----

// An embedder of the common kind, on its own connection and thread: it makes the parent with
// SubstructureNotifyMask, and when it sees the child created it reads the child's _XEMBED_INFO
// at once, refusing a missing property or one whose flags ask it to take the child as mapped;
// then it sends EMBEDDED_NOTIFY, WINDOW_ACTIVATE and FOCUS_IN and maps the child.
class Embedder
{
public:
    explicit Embedder(int width, int height)
    {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return;
        const int screen = DefaultScreen(display_);
        XSetWindowAttributes a{};
        a.event_mask = SubstructureNotifyMask;
        a.background_pixel = BlackPixel(display_, screen);
        parent_ = XCreateWindow(display_, RootWindow(display_, screen), 0, 0, unsigned(width),
                                unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWEventMask | CWBackPixel, &a);
        XMapWindow(display_, parent_);
        xembed_ = XInternAtom(display_, "_XEMBED", False);
        xembedInfo_ = XInternAtom(display_, "_XEMBED_INFO", False);
        XSync(display_, False);
        thread_ = std::thread([this] { run(); });
    }
    ~Embedder()
    {
        if (thread_.joinable()) thread_.join();
        if (display_ == nullptr) return;
        XDestroyWindow(display_, parent_);
        XCloseDisplay(display_);
    }

    Window parent() const { return parent_; }
    // Waits for the embedder to finish its handshake (or give up).
    void join()
    {
        if (thread_.joinable()) thread_.join();
    }

    std::string failure; // empty when the handshake went through
    Window child = 0;

private:
    void run()
    {
        // Bounded: 50 waits of 100 ms for the child's CreateNotify.
        const int fd = ConnectionNumber(display_);
        for (int k = 0; k < 50 && child == 0; ++k)
        {
            if (XPending(display_) == 0)
            {
                pollfd p{fd, POLLIN, 0};
                poll(&p, 1, 100);
                continue;
            }
            XEvent e{};
            XNextEvent(display_, &e);
            if (e.type == CreateNotify && e.xcreatewindow.parent == parent_)
                child = e.xcreatewindow.window;
        }
        if (child == 0)
        {
            failure = "no child window created";
            return;
        }
        // At once, as the window is seen created.
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(display_, child, xembedInfo_, 0, 2, False,
                                              AnyPropertyType, &type, &format, &count, &after,
                                              &data);
        if (status != Success || type == None || format != 32 || count < 2 || data == nullptr)
            failure = "XGetWindowProperty for _XEMBED_INFO failed";
        else if ((reinterpret_cast<long*>(data)[1] & 1) != 0)
            failure = "_XEMBED_INFO says mapped";
        if (data != nullptr) XFree(data);
        if (!failure.empty()) return;
        send(0 /* EMBEDDED_NOTIFY */, 0, long(parent_), 0);
        send(1 /* WINDOW_ACTIVATE */, 0, 0, 0);
        send(4 /* FOCUS_IN */, 1 /* FOCUS_CURRENT */, 0, 0);
        XMapWindow(display_, child);
        XSync(display_, False);
    }
    void send(long message, long detail, long data1, long data2)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = child;
        e.xclient.message_type = xembed_;
        e.xclient.format = 32;
        e.xclient.data.l[0] = CurrentTime;
        e.xclient.data.l[1] = message;
        e.xclient.data.l[2] = detail;
        e.xclient.data.l[3] = data1;
        e.xclient.data.l[4] = data2;
        XSendEvent(display_, child, False, NoEventMask, &e);
    }

    Display* display_ = nullptr;
    Window parent_ = 0;
    Atom xembed_ = None;
    Atom xembedInfo_ = None;
    std::thread thread_;
};

TEST_F(X11Display, AnXEmbedEmbedderShowsTheEditorAndItsKnobTakesADrag)
{
    Window focusBefore = 0;
    int revertBefore = 0;
    XGetInputFocus(display, &focusBefore, &revertBefore);
    Embedder embedder(1900, 1000);
    ASSERT_NE(Window(0), embedder.parent());
    view = host.i.vst->createView("editor");
    ASSERT_NE(nullptr, view);
    view->setFrame(&frame);
    ASSERT_EQ(v::kResultOk,
              view->attached(reinterpret_cast<void*>(embedder.parent()), "X11EmbedWindowID"));
    embedder.join();
    ASSERT_EQ("", embedder.failure);
    pk::X11Window* w = host.client()->window();
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(w->window(), embedder.child);
    turns(3);

    const pk::XEmbedState& state = w->embedState();
    EXPECT_TRUE(state.embedded);
    EXPECT_EQ(embedder.parent(), state.embedder);
    EXPECT_TRUE(state.active);
    EXPECT_TRUE(state.focused);
    XWindowAttributes a{};
    ASSERT_NE(0, XGetWindowAttributes(display, w->window(), &a));
    EXPECT_EQ(IsViewable, a.map_state);
    expectScreenShowsTheBuffer();
    EXPECT_EQ(kGreen, screenPixel(700, 400));
    // The keyboard focus stays where it was: keys go to the host.
    Window focusAfter = 0;
    int revertAfter = 0;
    XGetInputFocus(display, &focusAfter, &revertAfter);
    EXPECT_EQ(focusBefore, focusAfter);

    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.x = 700;
    press.xbutton.y = 400;
    press.xbutton.button = Button1;
    press.xbutton.same_screen = True;
    sendToWindow(press);
    turns(1);
    XEvent drag{};
    drag.xmotion.type = MotionNotify;
    drag.xmotion.x = 700;
    drag.xmotion.y = 360;
    drag.xmotion.state = Button1Mask;
    drag.xmotion.same_screen = True;
    sendToWindow(drag);
    turns(1);
    EXPECT_TRUE(host.client()->param(0)->isEditing());
    XEvent release = press;
    release.xbutton.type = ButtonRelease;
    release.xbutton.y = 360;
    release.xbutton.state = Button1Mask;
    sendToWindow(release);
    turns(2);
    EXPECT_FALSE(host.client()->param(0)->isEditing());
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0"}), handler.calls);

    detach();
    EXPECT_EQ(trappedBefore, pk::X11ErrorTrap::totalCaught());
}

// No window is made, and attached says so, without a display or on a visual that is not
// TrueColor (Xvfb's 24-bit screen also has DirectColor).
TEST_F(X11Display, AttachIsRefusedWithoutADisplayOrOnAnotherVisual)
{
    view = host.i.vst->createView("editor");
    view->setFrame(&frame);
    const char* saved = std::getenv("DISPLAY");
    const std::string name = saved != nullptr ? saved : "";
    setenv("DISPLAY", ":4093", 1);
    EXPECT_EQ(v::kResultFalse, view->attached(reinterpret_cast<void*>(parent), "X11EmbedWindowID"));
    setenv("DISPLAY", name.c_str(), 1);

    XVisualInfo info{};
    if (XMatchVisualInfo(display, DefaultScreen(display), 24, DirectColor, &info) == 0)
        GTEST_SKIP() << "no DirectColor visual";
    XSetWindowAttributes swa{};
    swa.colormap = XCreateColormap(display, parent, info.visual, AllocNone);
    swa.border_pixel = 0;
    const Window direct = XCreateWindow(display, parent, 0, 0, 300, 200, 0, 24, InputOutput,
                                        info.visual, CWColormap | CWBorderPixel, &swa);
    XSync(display, False);
    EXPECT_EQ(v::kResultFalse, view->attached(reinterpret_cast<void*>(direct), "X11EmbedWindowID"));
    EXPECT_EQ(v::kResultFalse,
              view->attached(reinterpret_cast<void*>(uintptr_t(0x7fffff)), "X11EmbedWindowID"));
    EXPECT_THAT(runLoop.timers, testing::IsEmpty());
    XDestroyWindow(display, direct);
    XFreeColormap(display, swa.colormap);
    view->release();
    view = nullptr;
}

} // namespace
