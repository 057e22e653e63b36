// The Windows window's input translation: key state, cursors, wheel notches.

#include "plugkit/window/win32input.h"

#include <gtest/gtest.h>

#include "plugkit/window/recordinglistener.h"

namespace
{

using namespace plugkit;
using windowtest::stateText;

// Each case checks a key-state word and the separate alt flag against stateText's eight letters;
// 0xff80 sets no bit of any listed flag, so nothing shows.
TEST(Win32Input, MouseStateFromTheKeyStateAndAlt)
{
    struct Case
    {
        uint32_t keyState;
        bool alt;
        const char* state;
    };
    const Case cases[] = {
        {0, false, "--------"},
        {win32::kMkLButton, false, "l-------"},
        {win32::kMkRButton | win32::kMkMButton, false, "-rm-----"},
        {win32::kMkXButton1 | win32::kMkXButton2, false, "---12---"},
        {win32::kMkControl | win32::kMkShift, false, "-----cs-"},
        {0, true, "-------a"},
        {0xffff, true, "lrm12csa"},
        {0xff80, false, "--------"}, // bits that mean nothing here
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.state, stateText(win32MouseState(c.keyState, c.alt))) << std::hex << c.keyState;
}

TEST(Win32Input, Cursors)
{
    EXPECT_EQ(win32::kIdcArrow, win32CursorId(MouseCursor::arrow));
    EXPECT_EQ(win32::kIdcHand, win32CursorId(MouseCursor::pointingHand));
    EXPECT_EQ(win32::kIdcSizeAll, win32CursorId(MouseCursor::openHand));
    EXPECT_EQ(win32::kIdcCross, win32CursorId(MouseCursor::crosshair));
    EXPECT_EQ(win32::kIdcSizeNS, win32CursorId(MouseCursor::resizeUpDown));
    EXPECT_EQ(win32::kIdcSizeWE, win32CursorId(MouseCursor::resizeLeftRight));
    EXPECT_EQ(win32::kIdcSizeNWSE, win32CursorId(MouseCursor::resizeCorner)); // the grip
    EXPECT_EQ(0, win32CursorId(MouseCursor::invisible));
    // A value outside the enum falls back to the arrow, while invisible alone gives 0.
    EXPECT_EQ(win32::kIdcArrow, win32CursorId(MouseCursor(42)));
}

// Whole notches pass at once; a high-resolution wheel's small amounts add up to notches
// without losing any; a turn back starts again from nothing.
TEST(Win32Input, WheelNotchesAccumulate)
{
    struct Step
    {
        int32_t delta;
        int32_t notches;
        int32_t rest;
    };
    // Worked steps: 100 then 50 makes 150, one notch of 120 with 30 left; -30 then drops those 30
    // and keeps -30; -100 makes -130, one notch back with -10 left; -32768 is 273 notches of 120
    // (32760) with 8 over.
    const Step steps[] = {
        {120, 1, 0},  {240, 2, 0},        {-120, -1, 0},   {40, 0, 40},   {40, 0, 80},
        {40, 1, 0},   {100, 0, 100},      {50, 1, 30},     {-30, 0, -30}, {-100, -1, -10},
        {130, 1, 10}, {-32768, -273, -8}, {32767, 273, 7},
    };
    Win32WheelAccumulator wheel;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.delta);
        EXPECT_EQ(s.notches, wheel.add(s.delta));
        EXPECT_EQ(s.rest, wheel.rest());
    }
    // After reset the rest is zero, and a zero delta yields no notch.
    wheel.reset();
    EXPECT_EQ(0, wheel.rest());
    EXPECT_EQ(0, wheel.add(0));
}

} // namespace
