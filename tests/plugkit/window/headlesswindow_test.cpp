// HeadlessWindow: the protocol of a real window towards its listener, driven by the caller,
// and the PNG of what it shows.

#include "plugkit/window/headlesswindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "plugkit/window/pngreader.h"
#include "plugkit/window/recordinglistener.h"

namespace
{

using namespace plugkit;
using testing::IsEmpty;
using windowtest::Log;
using windowtest::RecordingListener;

std::string tempPath(const char* name)
{
    return testing::TempDir() + name;
}

// The calls come in the order the macOS window makes them: the size at creation, the first
// paint collecting the dirty areas, ticks, paints, and input with the state of buttons and
// modifiers, exact positions, no movement after a press and one wheel step per direction.
TEST(HeadlessWindow, DrivesItsListenerLikeARealWindow)
{
    RecordingListener listener;
    HeadlessWindow window(&listener, 300, 200, WindowPixelFormat::BGRA8, 5000);
    EXPECT_EQ(Log{"resized 300 200"}, listener.log);
    EXPECT_EQ(300, window.width());
    EXPECT_EQ(200, window.height());
    EXPECT_EQ(5000u, window.getTimeMs());
    EXPECT_FALSE(window.terminated());
    EXPECT_NE(nullptr, window.systemHandle());
    window.waitEventAndDispatch(); // nothing to wait for

    listener.log.clear();
    EXPECT_TRUE(window.dirtyAreasPending());
    window.paint();
    window.paint();
    EXPECT_FALSE(window.dirtyAreasPending());
    window.tick(16);
    window.tick(17);
    window.paint();
    window.mouseMove(10, 10);
    window.mouseMove(13, 8);
    window.mouseDown(50, 60, MouseButton::left);
    window.mouseMove(55, 65);
    window.mouseUp(55, 65, MouseButton::left);
    window.setModifiers(true, false, true);
    window.mouseDown(56, 66, MouseButton::right, 2);
    window.mouseDown(57, 67, MouseButton::middle, 1);
    window.mouseUp(57, 67, MouseButton::right);
    window.mouseUp(57, 67, MouseButton::middle);
    window.setModifiers(false, true, false);
    window.mouseWheel(-4, 300, 0, -0.1);
    window.mouseWheel(1, 2, 0, 0);
    window.mouseWheel(1, 2, 3, 0);
    window.mouseEnter();
    window.mouseExit();
    EXPECT_FALSE(window.keyDown(Key::digit7));
    listener.handleKeys = true;
    EXPECT_TRUE(window.keyUp(Key::space));
    EXPECT_EQ((Log{"recompute",
                   "draw 0",
                   "draw 0",
                   "animate 0.016 0.016",
                   "recompute",
                   "dirty?",
                   "animate 0.017 0.033",
                   "recompute",
                   "dirty?",
                   "draw 0",
                   "move 10 10 0 0 --------",
                   "cursor?",
                   "move 13 8 3 -2 --------",
                   "cursor?",
                   "click 50 60 left single l-------",
                   "move 55 65 0 0 l-------",
                   "cursor?",
                   "release 55 65 left --------",
                   "click 56 66 right double -r---c-a",
                   "click 57 67 middle single -rm--c-a",
                   "release 57 67 right --m--c-a",
                   "release 57 67 middle -----c-a",
                   "wheel -4 300 0 -1 ------s-",
                   "wheel 1 2 1 0 ------s-",
                   "cursor?",
                   "exited",
                   "keyDown 12",
                   "keyUp 0"}),
              listener.log);
}

TEST(HeadlessWindow, KeepsTheCursorTheListenerAsksFor)
{
    RecordingListener listener;
    HeadlessWindow window(&listener, 10, 10);
    EXPECT_EQ(MouseCursor::arrow, window.cursor());
    listener.cursor = MouseCursor::pointingHand;
    window.mouseMove(1, 1);
    EXPECT_EQ(MouseCursor::pointingHand, window.cursor());
    listener.cursor = MouseCursor::invisible;
    window.mouseEnter();
    EXPECT_EQ(MouseCursor::invisible, window.cursor());
}

// Ticks return the dirty box and collect it, within the window, until the next paint; the
// clock wraps at 2^32 milliseconds.
TEST(HeadlessWindow, TicksInvalidateUntilThePaint)
{
    RecordingListener listener;
    listener.logCursorQueries = false;
    HeadlessWindow window(&listener, 100, 80, WindowPixelFormat::RGBA8, 0xFFFFFFF0u);
    listener.log.clear();
    listener.dirty = Box{{10, 20}, {30, 50}};
    EXPECT_EQ(listener.dirty, window.tick(32));
    EXPECT_EQ(16u, window.getTimeMs());
    listener.dirty = Box{{90, 70}, {120, 95}}; // partly outside
    EXPECT_EQ(listener.dirty, window.tick(1000));
    EXPECT_EQ((Box{{10, 20}, {100, 80}}), window.invalidArea());
    listener.dirty = Box{};
    EXPECT_TRUE(window.tick(0).empty());
    EXPECT_EQ((Box{{10, 20}, {100, 80}}), window.invalidArea());
    window.paint();
    EXPECT_TRUE(window.invalidArea().empty());
    EXPECT_EQ((Log{"animate 0.032 0.032", "recompute", "dirty?", "animate 1.000 1.032", "recompute",
                   "dirty?", "animate 0.000 1.032", "recompute", "dirty?", "draw 2"}),
              listener.log);
}

// The listener hears of a new size before requestResize returns; sizes a window cannot take
// are refused without a call.
TEST(HeadlessWindow, ResizesBeforeTheRequestReturns)
{
    RecordingListener listener;
    HeadlessWindow window(&listener, 300, 200);
    listener.log.clear();
    EXPECT_TRUE(window.requestResize(400, 300, false));
    EXPECT_EQ(Log{"resized 400 300"}, listener.log);
    EXPECT_EQ(400, window.width());
    EXPECT_EQ(listener.pixels.data(), window.buffer().pixels);
    EXPECT_TRUE(window.requestResize(400, 300, false)); // the size it has: no call
    EXPECT_EQ(Log{"resized 400 300"}, listener.log);
    EXPECT_TRUE(window.requestResize(16384, 1, true));
    EXPECT_EQ((Log{"resized 400 300", "resized 16384 1"}), listener.log);

    for (auto [w, h] : {std::pair{0, 10},
                        {10, 0},
                        {-1, 10},
                        {10, -7},
                        {16385, 10},
                        {10, 16385},
                        {INT32_MIN, INT32_MAX}})
        EXPECT_FALSE(window.requestResize(w, h, false)) << w << " " << h;
    EXPECT_EQ(2u, listener.log.size());
    EXPECT_EQ(16384, window.width());
}

TEST(HeadlessWindow, ARefusedFirstSizeLeavesAWindowThatShowsNothing)
{
    for (auto [w, h] : {std::pair{0, 0}, {-3, 5}, {20000, 10}})
    {
        RecordingListener listener;
        HeadlessWindow window(&listener, w, h);
        EXPECT_THAT(listener.log, IsEmpty());
        EXPECT_EQ(0, window.width());
        window.paint();
        EXPECT_EQ((Log{"recompute", "draw 2"}), listener.log);
        EXPECT_FALSE(window.writePNG(tempPath("refused.png").c_str()));
        EXPECT_TRUE(window.requestResize(3, 2, false));
        EXPECT_EQ("resized 3 2", listener.log.back());
    }
}

void fillPattern(RecordingListener& l, WindowPixelFormat)
{
    l.fillPattern();
}

// The PNG holds exactly the buffer the listener drew, read in the window's pixel format, with
// every alpha 255; rows farther apart than their pixels are followed.
TEST(HeadlessWindow, ThePNGShowsExactlyTheListenersBuffer)
{
    struct Case
    {
        WindowPixelFormat format;
        int r, g, b; // where each channel lies among a pixel's four bytes
    };
    const Case cases[] = {
        {WindowPixelFormat::BGRA8, 2, 1, 0},
        {WindowPixelFormat::ARGB8, 1, 2, 3},
        {WindowPixelFormat::RGBA8, 0, 1, 2},
    };
    for (const Case& c : cases)
    {
        RecordingListener listener;
        listener.drawHook = &fillPattern;
        listener.pitchExtraPixels = 5;
        HeadlessWindow window(&listener, 37, 23, c.format);
        window.paint();
        EXPECT_EQ(RecordingListener::format("draw %d", int(c.format)), listener.log.back());
        const std::string path = tempPath("headless.png");
        ASSERT_TRUE(window.writePNG(path.c_str()));
        windowtest::DecodedImage png = windowtest::readPNG(path.c_str());
        std::remove(path.c_str());
        ASSERT_EQ(37, png.width);
        ASSERT_EQ(23, png.height);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
            {
                const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&listener.at(x, y));
                const RGBA expected{bytes[c.r], bytes[c.g], bytes[c.b], 255};
                ASSERT_EQ(expected, png.pixels[size_t(y) * 37 + size_t(x)])
                    << int(c.format) << " at " << x << "," << y;
            }
    }
}

TEST(HeadlessWindow, ABufferSmallerThanTheWindowIsNotWritten)
{
    RecordingListener listener;
    listener.returnNoBuffer = true;
    HeadlessWindow window(&listener, 20, 10);
    EXPECT_FALSE(window.writePNG(tempPath("nobuffer.png").c_str()));

    RecordingListener shown;
    HeadlessWindow good(&shown, 4, 4);
    EXPECT_FALSE(good.writePNG("/nonexistent-directory/x.png"));
}

} // namespace
