#pragma once
// The Linux window's translation of X11 input into the editor's terms: buttons and the wheel,
// modifier and button state, double clicks, keys and cursors.

#include <cstdint>

#include "plugkit/window/windowtypes.h"
#include "plugkit/window/x11types.h"

namespace plugkit
{

// What an X button number means: 1, 2 and 3 are the left, middle and right buttons; 4 and 5
// turn the wheel up and down, 6 and 7 left and right (one step each); others mean nothing here.
struct X11Button
{
    enum Kind
    {
        mouse,
        wheel,
        ignored,
    };
    Kind kind = ignored;
    MouseButton button = MouseButton::left; // kind mouse
    int32_t wheelX = 0, wheelY = 0;         // kind wheel: -1, 0 or +1 each; up and left are +1
};

X11Button x11Button(unsigned int button);

// Buttons 1, 2 and 3 and Control, Shift and Mod1 (Alt) of an event's state. The extra buttons
// are never reported.
MouseState x11MouseState(unsigned int state);

// The state of a press or release of `button`: X reports the state before the event, the
// editor wants the buttons down once it has happened, so a press adds its button and a
// release takes it away.
MouseState x11MouseStateAfter(unsigned int state, unsigned int button, bool isRelease);

// Keys by their symbol: Return, BackSpace, Escape, Delete, the arrows, keypad and main-row
// digits and letters (their case from the symbol); everything else, the space bar and the
// keypad's Enter included, is unmapped, as on the macOS window.
Key x11Key(x11::KeySym keysym);

// The cursor font's shape shown for `cursor` (not for invisible, which shows a blank cursor).
// Values outside the enumeration show the arrow.
unsigned int x11CursorShape(MouseCursor cursor);

// Two presses of the same button at most kDoubleClickMs apart (by the server's clock, which
// wraps) and at most kDoubleClickDistance pixels apart on each axis make a double click; a
// third within the same limits of the second counts again.
class X11DoubleClick
{
public:
    static constexpr uint32_t kDoubleClickMs = 400;
    static constexpr int32_t kDoubleClickDistance = 4;

    // Records a press; true when it is a double click.
    bool press(unsigned int button, x11::Time time, int32_t x, int32_t y);

private:
    bool hasLast_ = false;
    unsigned int lastButton_ = 0;
    uint32_t lastTime_ = 0;
    int32_t lastX_ = 0, lastY_ = 0;
};

} // namespace plugkit
