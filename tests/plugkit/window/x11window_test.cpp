// X11Window against the fake libX11 and a fake run loop: creation and its refusals, the frame
// cycle and what reaches the screen, input, cursors, capture, sizes, a host window that goes
// away, error handling and teardown.

#include "plugkit/window/x11window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "plugkit/core/memory.h"
#include "plugkit/window/fakeeventloop.h"
#include "plugkit/window/fakex11.h"
#include "plugkit/window/recordinglistener.h"
#include "plugkit/window/x11errortrap.h"

namespace
{

using namespace plugkit;
namespace x = plugkit::x11;
using fakex11::FakeWindow;
using fakex11::FakeX11;
using fakex11::Put;
using testing::IsEmpty;
using windowtest::FakeEventLoop;
using windowtest::Log;
using windowtest::RecordingListener;

// The listener's buffer as the window shows it: each pixel a different 32-bit value.
void fillPatternOnDraw(RecordingListener& l, WindowPixelFormat)
{
    l.fillPattern();
}

uint32_t bufferWord(RecordingListener& l, int32_t x, int32_t y)
{
    uint32_t word;
    std::memcpy(&word, &l.at(x, y), 4);
    return word;
}

// Nothing was left behind and nothing went where it should not.
void expectClean(const FakeX11& fake, const FakeEventLoop& loop)
{
    EXPECT_EQ(0, fake.openDisplays());
    EXPECT_EQ(0, fake.liveImages());
    EXPECT_EQ(0, fake.liveGCs());
    EXPECT_EQ(0, fake.liveColormaps());
    EXPECT_EQ(0, fake.livePixmaps());
    EXPECT_EQ(0, fake.liveCursors());
    EXPECT_EQ(0, fake.errorsAtDefaultHandler());
    EXPECT_EQ(fake.defaultHandler_, fake.currentHandler()); // put back
    EXPECT_THAT(fake.problems(), IsEmpty());
    EXPECT_THAT(loop.problems, IsEmpty());
    EXPECT_THAT(loop.timers, IsEmpty());
    EXPECT_THAT(loop.readers, IsEmpty());
}

class X11WindowTest : public testing::Test
{
protected:
    void SetUp() override { host = fake.addHostWindow(800, 600); }

    void open(int32_t width = 300, int32_t height = 200)
    {
        window = X11Window::create(&fake.functions(), &loop, host, &listener, width, height);
        ASSERT_NE(nullptr, window);
        child = window->window();
    }

    void TearDown() override
    {
        destroyFree(window);
        window = nullptr;
        expectClean(fake, loop);
    }

    FakeWindow* childWindow() { return fake.window(child); }
    void send(x::Event e) { fake.send(child, e); }
    // The display's descriptor became readable.
    void readable() { loop.fireReaders(); }
    void tick(uint32_t elapsedMs = 16)
    {
        fake.clockMs += elapsedMs;
        loop.fireTimers();
    }
    // Opened, first Expose handled, log and puts cleared.
    void openShown(int32_t width = 300, int32_t height = 200)
    {
        open(width, height);
        readable();
        listener.log.clear();
        fake.clearPuts();
    }
    Put putOf(int x, int y, unsigned w, unsigned h) { return Put{child, x, y, x, y, w, h}; }

    FakeX11 fake;
    FakeEventLoop loop;
    RecordingListener listener;
    x::Window host = 0;
    x::Window child = 0;
    X11Window* window = nullptr;
};

TEST_F(X11WindowTest, CreationMakesAMappedChildOfTheHostsWindowOnItsOwnConnection)
{
    open(300, 200);
    EXPECT_EQ(Log{"resized 300 200"}, listener.log);
    EXPECT_EQ(1, fake.openDisplays());
    FakeWindow* w = childWindow();
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(host, w->parent);
    EXPECT_EQ(300, w->width);
    EXPECT_EQ(200, w->height);
    EXPECT_TRUE(w->mapped);
    EXPECT_EQ(24, w->depth);
    EXPECT_EQ(&fake.trueColorBGR, w->visual);
    EXPECT_EQ(X11Window::kEventMask, w->eventMask);
    // No keyboard events: keys typed over the editor stay the host's.
    EXPECT_EQ(0, w->eventMask & (x::kKeyPressMask | x::kKeyReleaseMask));
    EXPECT_NE(0u, w->valueMask & x::kCWColormap);
    EXPECT_EQ(x::kNone, w->attributes.background_pixmap);
    EXPECT_EQ(WindowPixelFormat::BGRA8, window->pixelFormat());
    EXPECT_EQ(reinterpret_cast<void*>(uintptr_t(child)), window->systemHandle());
    EXPECT_FALSE(window->terminated());
    EXPECT_EQ(fake.clockMs, window->getTimeMs());

    ASSERT_EQ(1u, loop.timers.size());
    EXPECT_EQ(16u, loop.timers[0].intervalMs);
    ASSERT_EQ(1u, loop.readers.size());
    EXPECT_EQ(77, loop.readers[0].fd);
    EXPECT_EQ(fake.defaultHandler_, fake.currentHandler()); // the trap is gone again
}

// An embedder reads _XEMBED_INFO when it sees the window created: the window is made and
// labelled under a server grab, so the first anyone else sees of it already carries the
// property (version 0, flags 0: not "mapped", the window maps itself).
TEST_F(X11WindowTest, XEmbedInfoIsThereBeforeAnyoneElseSeesTheWindow)
{
    open();
    FakeWindow* w = childWindow();
    ASSERT_NE(nullptr, w);
    EXPECT_TRUE(w->createdUnderGrab);
    EXPECT_FALSE(fake.serverGrabbed());
    const x::Atom info = fake.atom("_XEMBED_INFO");
    const fakex11::FakeProperty expected{info, 32, {0, 0}};
    ASSERT_EQ(1u, w->propertiesWhenSeen.count(info));
    EXPECT_EQ(expected, w->propertiesWhenSeen[info]);
    EXPECT_EQ(1, fake.internCalls()); // both atoms in one round trip, once
    EXPECT_TRUE(w->mapped);
}

x::Event xembedMessage(FakeX11& fake, XEmbedMessage message, long detail = 0, long data1 = 0,
                       long data2 = 0)
{
    x::Event e{};
    e.xclient.type = x::kClientMessage;
    e.xclient.message_type = fake.atom("_XEMBED");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1234; // the embedder's time
    e.xclient.data.l[1] = long(message);
    e.xclient.data.l[2] = detail;
    e.xclient.data.l[3] = data1;
    e.xclient.data.l[4] = data2;
    return e;
}

// The embedder's messages as a host sends them: EMBEDDED_NOTIFY maps the window (here after
// the host unmapped it), the others are kept as state; none reaches the editor, none takes the
// focus (the window has no way to), and unknown or malformed ones are ignored.
TEST_F(X11WindowTest, XEmbedMessagesAreReadWithoutTakingTheFocus)
{
    openShown();
    fake.unmapWindow(child);
    readable();
    listener.log.clear();
    ASSERT_FALSE(childWindow()->mapped);

    struct Step
    {
        x::Event event;
        bool embedded, active, focused, modal;
    };
    x::Event wrongFormat = xembedMessage(fake, XEmbedMessage::windowActivate);
    wrongFormat.xclient.format = 8;
    x::Event otherType = xembedMessage(fake, XEmbedMessage::focusIn);
    otherType.xclient.message_type = fake.atom("WM_PROTOCOLS");
    const Step steps[] = {
        {xembedMessage(fake, XEmbedMessage::embeddedNotify, 0, long(host), 0), true, false, false,
         false},
        {xembedMessage(fake, XEmbedMessage::windowActivate), true, true, false, false},
        {xembedMessage(fake, XEmbedMessage::focusIn, 1), true, true, true, false},
        {xembedMessage(fake, XEmbedMessage::modalityOn), true, true, true, true},
        {xembedMessage(fake, XEmbedMessage(99)), true, true, true, true},
        {wrongFormat, true, true, true, true},
        {otherType, true, true, true, true},
        {xembedMessage(fake, XEmbedMessage::modalityOff), true, true, true, false},
        {xembedMessage(fake, XEmbedMessage::focusOut), true, true, false, false},
        {xembedMessage(fake, XEmbedMessage::windowDeactivate), true, false, false, false},
    };
    int k = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(k++);
        send(step.event);
        readable();
        const XEmbedState& state = window->embedState();
        EXPECT_EQ(step.embedded, state.embedded);
        EXPECT_EQ(step.active, state.active);
        EXPECT_EQ(step.focused, state.focused);
        EXPECT_EQ(step.modal, state.modal);
        EXPECT_TRUE(childWindow()->mapped);
    }
    EXPECT_EQ(host, window->embedState().embedder);
    EXPECT_THAT(listener.log, IsEmpty());
}

TEST_F(X11WindowTest, SizesAreHeldToTheWindowLimits)
{
    open(0, 20000);
    EXPECT_EQ(Log{"resized 1 16384"}, listener.log);
    EXPECT_EQ(1, childWindow()->width);
    EXPECT_EQ(16384, childWindow()->height);
}

// Every refusal leaves nothing behind: no connection, resource, handler or loop entry.
TEST(X11Window, CreationIsRefusedCleanly)
{
    enum Setup
    {
        noDisplay,
        unknownParent,
        destroyedParent,
        visual565,
        pseudoColor,
        depth30,
        imageNot32Bits,
        noGC,
        loopRefusesTimer,
        loopRefusesReader,
        incompleteTable,
        nullParent,
    };
    const struct
    {
        Setup setup;
        const char* name;
    } cases[] = {
        {noDisplay, "no display"},
        {unknownParent, "unknown parent"},
        {destroyedParent, "destroyed parent"},
        {visual565, "16-bit visual"},
        {pseudoColor, "PseudoColor visual"},
        {depth30, "30-bit depth"},
        {imageNot32Bits, "24 bits per pixel"},
        {noGC, "no GC"},
        {loopRefusesTimer, "loop refuses the timer"},
        {loopRefusesReader, "loop refuses the reader"},
        {incompleteTable, "incomplete table"},
        {nullParent, "no parent"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeX11 fake;
        FakeEventLoop loop;
        RecordingListener listener;
        x::Window parent = fake.addHostWindow(800, 600);
        X11Functions functions = fake.functions();
        switch (c.setup)
        {
        case noDisplay:
            fake.openFails = true;
            break;
        case unknownParent:
            parent = 0x1234;
            break;
        case destroyedParent:
            fake.destroyWindow(parent);
            break;
        case visual565:
            parent = fake.addHostWindow(800, 600, 16, &fake.trueColor565);
            break;
        case pseudoColor:
            parent = fake.addHostWindow(800, 600, 8, &fake.pseudoColor);
            break;
        case depth30:
            parent = fake.addHostWindow(800, 600, 30, &fake.trueColorBGR);
            break;
        case imageNot32Bits:
            fake.bitsPerPixel = 24;
            break;
        case noGC:
            fake.createGCFails = true;
            break;
        case loopRefusesTimer:
            loop.refuseTimers = true;
            break;
        case loopRefusesReader:
            loop.refuseReaders = true;
            break;
        case incompleteTable:
            functions.XDefineCursor = nullptr;
            break;
        case nullParent:
            parent = 0;
            break;
        }
        EXPECT_EQ(nullptr, X11Window::create(&functions, &loop, parent, &listener, 300, 200));
        expectClean(fake, loop);
        // Only the question whether the parent is a window may reach a window that is gone.
        EXPECT_EQ(c.setup == destroyedParent ? 1 : 0, fake.requestsToGoneWindows());
    }
    FakeX11 fake;
    FakeEventLoop loop;
    RecordingListener listener;
    const x::Window parent = fake.addHostWindow(800, 600);
    EXPECT_EQ(nullptr, X11Window::create(nullptr, &loop, parent, &listener, 300, 200));
    EXPECT_EQ(nullptr, X11Window::create(&fake.functions(), nullptr, parent, &listener, 300, 200));
    EXPECT_EQ(nullptr, X11Window::create(&fake.functions(), &loop, parent, nullptr, 300, 200));
    EXPECT_EQ(0, fake.displaysEverOpened());
}

// The usual visual gives BGRA8; red in the low byte gives RGBA8; a 32-bit parent (with alpha)
// works too, with a colormap of its visual.
TEST(X11Window, PixelFormatFollowsTheParentsVisual)
{
    const struct
    {
        int depth;
        bool rgb;
        WindowPixelFormat format;
    } cases[] = {
        {24, false, WindowPixelFormat::BGRA8},
        {24, true, WindowPixelFormat::RGBA8},
        {32, false, WindowPixelFormat::BGRA8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.depth);
        FakeX11 fake;
        FakeEventLoop loop;
        RecordingListener listener;
        const x::Window parent =
            fake.addHostWindow(800, 600, c.depth, c.rgb ? &fake.trueColorRGB : &fake.trueColorBGR);
        X11Window* window = X11Window::create(&fake.functions(), &loop, parent, &listener, 30, 20);
        ASSERT_NE(nullptr, window);
        EXPECT_EQ(c.format, window->pixelFormat());
        EXPECT_EQ(c.depth, fake.clientWindow()->depth);
        loop.fireReaders();
        EXPECT_THAT(listener.log, testing::Contains("draw " + std::to_string(int(c.format))));
        destroyFree(window);
        expectClean(fake, loop);
    }
}

// The first Expose (after the map) draws a frame, since the buffer holds nothing yet, and puts
// the exposed area; the window then shows the buffer's bytes as they are.
TEST_F(X11WindowTest, FirstExposeDrawsAFrameAndShowsIt)
{
    listener.drawHook = &fillPatternOnDraw;
    open(40, 30);
    listener.log.clear();
    readable();
    EXPECT_EQ((Log{"recompute", "draw 0"}), listener.log);
    ASSERT_EQ(1u, fake.puts().size());
    EXPECT_EQ(putOf(0, 0, 40, 30), fake.puts()[0]);
    FakeWindow* w = childWindow();
    for (int32_t y = 0; y < 30; y += 7)
        for (int32_t x = 0; x < 40; x += 9)
            EXPECT_EQ(bufferWord(listener, x, y), w->pixels[size_t(y) * 40 + size_t(x)])
                << x << "," << y;
}

// A tick draws and puts the dirty box (clipped to the window) only when there is one.
TEST_F(X11WindowTest, TicksDrawAndPutTheDirtyBox)
{
    openShown(300, 200);
    listener.logAnimateTimes = false;
    const struct
    {
        Box dirty;
        bool draws;
        bool puts;
        Put put;
    } cases[] = {
        {Box{{10, 20}, {30, 50}}, true, true, putOf(10, 20, 20, 30)},
        {Box{}, false, false, {}},
        {Box{{250, 150}, {400, 300}}, true, true, putOf(250, 150, 50, 50)},
        {Box{{-20, -10}, {5, 8}}, true, true, putOf(0, 0, 5, 8)},
        {Box{{300, 0}, {350, 10}}, true, false, {}}, // wholly outside: drawn, nothing shown
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dirty.min.x << "," << c.dirty.min.y);
        listener.dirty = c.dirty;
        listener.log.clear();
        fake.clearPuts();
        tick();
        Log expected{"animate", "recompute", "dirty?"};
        if (c.draws) expected.push_back("draw 0");
        EXPECT_EQ(expected, listener.log);
        if (c.puts)
        {
            ASSERT_EQ(1u, fake.puts().size());
            EXPECT_EQ(c.put, fake.puts()[0]);
        }
        else
            EXPECT_THAT(fake.puts(), IsEmpty());
    }
}

TEST_F(X11WindowTest, TickTimesComeFromAWrappingMillisecondClock)
{
    fake.clockMs = 0xFFFFFFF0u;
    openShown();
    tick(16); // 0x00000000
    tick(20);
    EXPECT_EQ((Log{"animate 0.016 0.016", "recompute", "dirty?", "animate 0.020 0.036", "recompute",
                   "dirty?"}),
              listener.log);
}

// An Expose repaints from the buffer: no new frame, one put of the exposed areas' bounding box
// once the last of a series has come.
TEST_F(X11WindowTest, ExposeRepaintsFromTheBuffer)
{
    openShown();
    send(fake.expose(10, 10, 20, 20, 1));
    send(fake.expose(50, 40, 10, 5, 0));
    readable();
    EXPECT_THAT(listener.log, IsEmpty());
    ASSERT_EQ(1u, fake.puts().size());
    EXPECT_EQ(putOf(10, 10, 50, 35), fake.puts()[0]);
}

// Each event becomes the listener's call, at the event's own position (no offsets), with the
// state after it.
TEST_F(X11WindowTest, InputReachesTheListener)
{
    openShown();
    listener.logCursorQueries = false;
    const unsigned int b1 = x::kButton1Mask, ctrl = x::kControlMask, shift = x::kShiftMask;
    const struct
    {
        x::Event event;
        Log expected;
    } cases[] = {
        {fake.motion(10, 20), {"move 10 20 0 0 --------"}},
        {fake.motion(13, 18, shift | x::kMod1Mask), {"move 13 18 3 -2 ------sa"}},
        {fake.button(x::kButtonPress, 50, 60, 1, ctrl, 1000), {"click 50 60 left single l----c--"}},
        // After a press, no movement is reported by the first move.
        {fake.motion(80, 90, b1), {"move 80 90 0 0 l-------"}},
        {fake.motion(81, 92, b1), {"move 81 92 1 2 l-------"}},
        {fake.button(x::kButtonRelease, 81, 92, 1, b1), {"release 81 92 left --------"}},
        {fake.button(x::kButtonPress, 52, 62, 1, 0, 1200), {"click 52 62 left double l-------"}},
        {fake.button(x::kButtonRelease, 52, 62, 1, b1), {"release 52 62 left --------"}},
        {fake.button(x::kButtonPress, 5, 6, 3, 0, 5000), {"click 5 6 right single -r------"}},
        {fake.button(x::kButtonPress, 5, 6, 2, x::kButton3Mask, 5001),
         {"click 5 6 middle single -rm-----"}},
        {fake.button(x::kButtonRelease, 5, 6, 3, x::kButton3Mask | x::kButton2Mask),
         {"release 5 6 right --m-----"}},
        {fake.button(x::kButtonRelease, 5, 6, 2, x::kButton2Mask), {"release 5 6 middle --------"}},
        {fake.button(x::kButtonPress, -3, 700, 4, shift, 6000), {"wheel -3 700 0 1 ------s-"}},
        {fake.button(x::kButtonRelease, -3, 700, 4, shift), {}},
        {fake.button(x::kButtonPress, 7, 8, 5), {"wheel 7 8 0 -1 --------"}},
        {fake.button(x::kButtonPress, 7, 8, 6), {"wheel 7 8 1 0 --------"}},
        {fake.button(x::kButtonPress, 7, 8, 7), {"wheel 7 8 -1 0 --------"}},
        {fake.button(x::kButtonPress, 7, 8, 8), {}},
        {fake.button(x::kButtonRelease, 7, 8, 8), {}},
        // A release without its press (the press went elsewhere) ends nothing.
        {fake.button(x::kButtonRelease, 7, 8, 1, b1), {}},
    };
    int row = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(row++);
        listener.log.clear();
        send(c.event);
        readable();
        EXPECT_EQ(c.expected, listener.log);
    }
}

// Events reach the listener on ticks as well as when the descriptor is readable.
TEST_F(X11WindowTest, TicksReadPendingEventsFirst)
{
    openShown();
    listener.logAnimateTimes = false;
    listener.logCursorQueries = false;
    send(fake.motion(4, 5));
    tick();
    EXPECT_EQ((Log{"move 4 5 0 0 --------", "animate", "recompute", "dirty?"}), listener.log);
}

TEST_F(X11WindowTest, KeyEventsThatArriveAreTranslated)
{
    openShown();
    fake.keymap = {{36, x::kKeysymReturn},
                   {38, 'a'},
                   {39, 'A'},
                   {87, x::kKeysymKP0 + 1},
                   {65, x::kKeysymSpace}};
    listener.handleKeys = true;
    send(fake.key(x::kKeyPress, 36));
    send(fake.key(x::kKeyRelease, 36));
    send(fake.key(x::kKeyPress, 38));
    send(fake.key(x::kKeyPress, 39, x::kShiftMask));
    send(fake.key(x::kKeyPress, 87));
    send(fake.key(x::kKeyPress, 65));
    send(fake.key(x::kKeyPress, 200)); // no symbol
    readable();
    EXPECT_EQ((Log{"keyDown 68", "keyUp 68", "keyDown 15", "keyDown 41", "keyDown 6", "keyDown 71",
                   "keyDown 71"}),
              listener.log);
}

// Cursors come from the cursor font, made once each; invisible is a blank cursor made from a
// bitmap freed at once; entering the window applies the cursor again.
TEST_F(X11WindowTest, CursorsFollowTheListener)
{
    openShown();
    auto shapeShown = [&] { return fake.cursorShape(childWindow()->cursor); };
    listener.cursor = MouseCursor::pointingHand;
    send(fake.motion(1, 1));
    readable();
    EXPECT_EQ(int(x::kCursorShapeHand2), shapeShown());
    send(fake.motion(2, 1));
    readable();
    EXPECT_EQ(1u, fake.cursorsMade().size()); // the same cursor: nothing more

    listener.cursor = MouseCursor::invisible;
    send(fake.motion(3, 1));
    readable();
    EXPECT_EQ(-1, shapeShown());
    EXPECT_EQ(0, fake.livePixmaps());

    listener.cursor = MouseCursor::resizeCorner;
    send(fake.motion(4, 1));
    readable();
    EXPECT_EQ(int(x::kCursorShapeBottomRightCorner), shapeShown());
    listener.cursor = MouseCursor::pointingHand;
    send(fake.motion(5, 1));
    readable();
    EXPECT_EQ(int(x::kCursorShapeHand2), shapeShown());
    EXPECT_EQ(
        (std::vector<int>{int(x::kCursorShapeHand2), -1, int(x::kCursorShapeBottomRightCorner)}),
        fake.cursorsMade());

    // Set by someone else meanwhile: entering asks the listener and applies it again.
    childWindow()->cursor = 0;
    listener.log.clear();
    send(fake.crossing(x::kEnterNotify));
    readable();
    EXPECT_EQ(Log{"cursor?"}, listener.log);
    EXPECT_EQ(int(x::kCursorShapeHand2), shapeShown());

    listener.cursor = MouseCursor(99);
    send(fake.motion(6, 1));
    readable();
    EXPECT_EQ(int(x::kCursorShapeLeftPtr), shapeShown());
}

// A press holds the pointer; another client's grab, the grab ending without a release, or an
// unmap cancels that capture. Without a press there is nothing to cancel. Leaving always
// tells the listener.
TEST_F(X11WindowTest, CaptureIsCancelledByALostGrabOrAnUnmap)
{
    openShown();
    listener.logCursorQueries = false;
    enum Cut
    {
        grabLeave,
        ungrabLeave,
        normalLeave,
        unmap,
        destroy,
    };
    const struct
    {
        Cut cut;
        bool pressed;
        Log expected;
    } cases[] = {
        {grabLeave, true, {"captureCancelled", "exited"}},
        {ungrabLeave, true, {"captureCancelled", "exited"}},
        {normalLeave, true, {"exited", "release 1 1 left --------"}},
        {grabLeave, false, {"exited"}},
        {unmap, true, {"captureCancelled"}},
        {unmap, false, {}},
    };
    int row = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(row++);
        if (c.pressed)
        {
            send(fake.button(x::kButtonPress, 1, 1, 1, 0, x::Time(row) * 10000));
            readable();
        }
        listener.log.clear();
        if (c.cut == unmap)
            fake.unmapWindow(child);
        else
            send(fake.crossing(x::kLeaveNotify, c.cut == grabLeave     ? x::kNotifyGrab
                                                : c.cut == ungrabLeave ? x::kNotifyUngrab
                                                                       : x::kNotifyNormal));
        // The release that may still come afterwards.
        send(fake.button(x::kButtonRelease, 1, 1, 1, x::kButton1Mask));
        readable();
        EXPECT_EQ(c.expected, listener.log);
        childWindow()->mapped = true;
    }
}

TEST_F(X11WindowTest, ResizeRequestsReachTheListenerBeforeReturning)
{
    openShown(300, 200);
    EXPECT_TRUE(window->requestResize(400, 250, false));
    EXPECT_EQ(Log{"resized 400 250"}, listener.log);
    EXPECT_EQ(400, childWindow()->width);
    EXPECT_EQ(250, childWindow()->height);
    readable(); // the ConfigureNotify of the request: no second resize
    EXPECT_EQ(Log{"resized 400 250"}, listener.log);

    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-5, 10}, {16385, 10}, {10, 16385}})
        EXPECT_FALSE(window->requestResize(w, h, false)) << w << "x" << h;
    EXPECT_EQ(400, childWindow()->width);
    EXPECT_TRUE(window->requestResize(16384, 10, false));
}

// The host may resize the window itself: its ConfigureNotify resizes the editor. One sent
// before the window's own last request is already out of date.
TEST_F(X11WindowTest, ConfigureNotifyResizesUnlessOutOfDate)
{
    listener.drawHook = &fillPatternOnDraw;
    openShown(300, 200);
    fake.resizeFromOutside(child, 500, 260);
    readable();
    EXPECT_EQ(Log{"resized 500 260"}, listener.log);
    // The new buffer is drawn before anything is shown from it.
    listener.log.clear();
    send(fake.expose(0, 0, 500, 260));
    readable();
    EXPECT_EQ((Log{"draw 0"}), listener.log);

    listener.log.clear();
    fake.resizeFromOutside(child, 320, 240); // before the request below: stale
    EXPECT_TRUE(window->requestResize(640, 480, false));
    readable();
    EXPECT_EQ(Log{"resized 640 480"}, listener.log);
    EXPECT_EQ(640, childWindow()->width);

    listener.log.clear();
    x::Event huge{};
    huge.xconfigure.type = x::kConfigureNotify;
    huge.xconfigure.window = child;
    huge.xconfigure.event = child;
    huge.xconfigure.width = 30000;
    huge.xconfigure.height = 0;
    send(huge);
    readable();
    EXPECT_EQ(Log{"resized 16384 1"}, listener.log);
}

// The host destroys its window before closing the editor: the window learns it from
// DestroyNotify and sends nothing more to it, not even at teardown.
TEST_F(X11WindowTest, AGoneWindowIsSentNothing)
{
    openShown();
    send(fake.button(x::kButtonPress, 1, 1, 1));
    readable();
    listener.log.clear();
    listener.dirty = Box{{0, 0}, {10, 10}};
    fake.destroyWindow(host);
    tick();
    EXPECT_TRUE(window->windowGone());
    EXPECT_EQ(Log{"captureCancelled"}, listener.log);
    EXPECT_THAT(fake.puts(), IsEmpty());
    EXPECT_FALSE(window->requestResize(400, 300, false));
    tick();
    readable();
    EXPECT_EQ(Log{"captureCancelled"}, listener.log);
    destroyFree(window);
    window = nullptr;
    EXPECT_EQ(0, fake.requestsToGoneWindows());
}

// Destroyed at teardown before the window has read the notice: it reads it first.
TEST_F(X11WindowTest, TeardownReadsAPendingDestroyNotice)
{
    openShown();
    fake.destroyWindow(host);
    destroyFree(window);
    window = nullptr;
    EXPECT_EQ(0, fake.requestsToGoneWindows());
    EXPECT_THAT(listener.log, IsEmpty());
}

// A request that raced with the host's destroy fails with BadDrawable naming the window: that
// error is caught (the process would otherwise end under the default handler) and marks the
// window gone.
TEST_F(X11WindowTest, AnErrorProvingTheWindowGoneIsCaught)
{
    openShown();
    const uint64_t caughtBefore = X11ErrorTrap::totalCaught();
    listener.dirty = Box{{0, 0}, {10, 10}};
    fake.destroyWindow(host, false); // no notice
    tick();                          // puts: BadDrawable on its way
    EXPECT_EQ(1u, fake.puts().size());
    readable();
    EXPECT_TRUE(window->windowGone());
    EXPECT_EQ(caughtBefore + 1, X11ErrorTrap::totalCaught());
    EXPECT_EQ(0, fake.errorsAtDefaultHandler());
    fake.clearPuts();
    tick();
    EXPECT_THAT(fake.puts(), IsEmpty());
}

// Any other error is a fault and reaches the handler that was installed before: the host's,
// and the host's handler is the one in place between the window's calls.
TEST_F(X11WindowTest, OtherErrorsReachTheHostsHandler)
{
    static int hostErrors = 0;
    static unsigned char lastCode = 0;
    hostErrors = 0;
    x::ErrorHandler hostHandler = [](x::Display*, x::ErrorEvent* e)
    {
        ++hostErrors;
        lastCode = e->error_code;
        return 0;
    };
    fake.functions().XSetErrorHandler(hostHandler);
    openShown();
    EXPECT_EQ(hostHandler, fake.currentHandler());
    fake.sendError(window->display(), child, 2 /* BadValue */);
    fake.sendError(window->display(), 0x999, x::kBadWindow); // another window
    readable();
    EXPECT_EQ(2, hostErrors);
    EXPECT_EQ(x::kBadWindow, lastCode);
    EXPECT_FALSE(window->windowGone());
    EXPECT_EQ(hostHandler, fake.currentHandler());
    destroyFree(window);
    window = nullptr;
    fake.functions().XSetErrorHandler(nullptr);
}

// Errors are the innermost trap's only when they come from its display: a nested call on
// another display, and the host's own display, keep their own.
TEST(X11ErrorTrap, NestedTrapsKeepTheirOwnDisplaysErrors)
{
    FakeX11 fake;
    const X11Functions& f = fake.functions();
    x::Display* a = f.XOpenDisplay(nullptr);
    x::Display* b = f.XOpenDisplay(nullptr);
    x::Display* host = f.XOpenDisplay(nullptr);
    bool goneA = false;
    {
        X11ErrorTrap outer(f, a, X11ErrorTrap::Catch::goneWindow, 0x10, &goneA);
        {
            X11ErrorTrap inner(f, b, X11ErrorTrap::Catch::everything);
            fake.sendError(a, 0x10, x::kBadDrawable);
            fake.sendError(b, 0x55, 2);
            fake.sendError(host, 0x77, x::kBadWindow);
            f.XSync(a, x::kFalse);
            f.XSync(b, x::kFalse);
            f.XSync(host, x::kFalse);
            EXPECT_EQ(1, inner.caught());
        }
        EXPECT_EQ(1, outer.caught());
        EXPECT_TRUE(goneA);
        EXPECT_EQ(1, fake.errorsAtDefaultHandler()); // the host's display's error
        fake.sendError(a, 0x11, x::kBadWindow);      // not the window: a fault
        f.XSync(a, x::kFalse);
        EXPECT_EQ(2, fake.errorsAtDefaultHandler());
    }
    EXPECT_EQ(fake.defaultHandler_, fake.currentHandler());
    f.XCloseDisplay(a);
    f.XCloseDisplay(b);
    f.XCloseDisplay(host);
}

// Teardown: the timer and the reader leave the loop first (not from inside a callback, which
// the fake loop would report), while the display is still open; then every resource is freed
// and the connection closed. Events still pending reach no listener.
TEST_F(X11WindowTest, TeardownLeavesTheLoopFirstAndFreesEverything)
{
    openShown();
    listener.cursor = MouseCursor::invisible;
    send(fake.motion(1, 1));
    readable();
    listener.cursor = MouseCursor::crosshair;
    send(fake.motion(2, 1));
    readable();
    EXPECT_EQ(2, fake.liveCursors());

    struct Seen
    {
        FakeX11* fake;
        int openAtRemoval = -1;
    } seen{&fake};
    loop.onRemove = [](void* data)
    {
        auto* s = static_cast<Seen*>(data);
        s->openAtRemoval = s->fake->openDisplays();
    };
    loop.onRemoveData = &seen;
    send(fake.motion(3, 1));
    listener.log.clear();
    destroyFree(window);
    window = nullptr;
    EXPECT_EQ(1, seen.openAtRemoval);
    EXPECT_THAT(listener.log, IsEmpty());
    EXPECT_TRUE(fake.window(child)->destroyed);
    EXPECT_GE(fake.syncs(), 2);
}

TEST(X11WindowDeathTest, WaitEventAndDispatchOnAChildWindowIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            FakeX11 fake;
            FakeEventLoop loop;
            RecordingListener listener;
            const x::Window parent = fake.addHostWindow(100, 100);
            X11Window* w = X11Window::create(&fake.functions(), &loop, parent, &listener, 10, 10);
            w->waitEventAndDispatch();
        },
        "child window");
}

} // namespace
