/*
 * Turns the raw numbers of X11 input events into the editor's terms: button numbers, state bits,
 * key symbols and cursor shapes, each mapped by a stateless function. X11DoubleClick is the only
 * part with state: it remembers the last press so that each new press can be compared against it.
 */
#include "plugkit/window/x11input.h"

#include <cstdlib>

namespace plugkit
{

X11Button x11Button(unsigned int button)
{
    X11Button b;
    // Any number outside 1 to 7, such as 0 or 8, leaves the defaults, so the kind stays ignored.
    switch (button)
    {
    case 1:
        b.kind = X11Button::mouse;
        b.button = MouseButton::left;
        break;
    case 2:
        b.kind = X11Button::mouse;
        b.button = MouseButton::middle;
        break;
    case 3:
        b.kind = X11Button::mouse;
        b.button = MouseButton::right;
        break;
    case 4:
        b.kind = X11Button::wheel;
        b.wheelY = 1;
        break;
    case 5:
        b.kind = X11Button::wheel;
        b.wheelY = -1;
        break;
    case 6:
        b.kind = X11Button::wheel;
        b.wheelX = 1;
        break;
    case 7:
        b.kind = X11Button::wheel;
        b.wheelX = -1;
        break;
    default:
        break;
    }
    return b;
}

MouseState x11MouseState(unsigned int state)
{
    MouseState s;
    s.leftButtonDown = (state & x11::kButton1Mask) != 0;
    s.middleButtonDown = (state & x11::kButton2Mask) != 0;
    s.rightButtonDown = (state & x11::kButton3Mask) != 0;
    s.ctrlPressed = (state & x11::kControlMask) != 0;
    s.shiftPressed = (state & x11::kShiftMask) != 0;
    s.altPressed = (state & x11::kMod1Mask) != 0;
    return s;
}

MouseState x11MouseStateAfter(unsigned int state, unsigned int button, bool isRelease)
{
    unsigned int mask = 0;
    // The mask stays 0 for every other button, so a wheel notch (4 to 7) passes the state through
    // unchanged. For example, pressing button 1 with state 0 sets bit 0x100, so leftButtonDown is
    // true; releasing it with state 0x100 clears that bit again.
    if (button == 1) mask = x11::kButton1Mask;
    if (button == 2) mask = x11::kButton2Mask;
    if (button == 3) mask = x11::kButton3Mask;
    return x11MouseState(isRelease ? (state & ~mask) : (state | mask));
}

Key x11Key(x11::KeySym k)
{
    switch (k)
    {
    case x11::kKeysymReturn:
        return Key::enter;
    case x11::kKeysymBackSpace:
        return Key::backspace;
    case x11::kKeysymEscape:
        return Key::escape;
    case x11::kKeysymDelete:
        return Key::forwardDelete;
    case x11::kKeysymLeft:
        return Key::leftArrow;
    case x11::kKeysymRight:
        return Key::rightArrow;
    case x11::kKeysymUp:
        return Key::upArrow;
    case x11::kKeysymDown:
        return Key::downArrow;
    default:
        break;
    }
    // Keypad digits give the same keys as the main row: KP7 (0xffb7) gives digit0 offset by 7. The
    // keypad's Enter (0xff8d) lies outside this range, so it stays unmapped.
    if (k >= x11::kKeysymKP0 && k <= x11::kKeysymKP9)
        return keyOffset(Key::digit0, int(k - x11::kKeysymKP0));
    // Latin-1 symbols equal their character codes: '5' (0x35) gives digit0 offset by 5.
    if (k >= '0' && k <= '9') return keyOffset(Key::digit0, int(k - '0'));
    if (k >= 'A' && k <= 'Z') return keyOffset(Key::upperA, int(k - 'A'));
    if (k >= 'a' && k <= 'z') return keyOffset(Key::lowerA, int(k - 'a'));
    return Key::unmapped;
}

unsigned int x11CursorShape(MouseCursor cursor)
{
    switch (cursor)
    {
    case MouseCursor::pointingHand:
        return x11::kCursorShapeHand2;
    case MouseCursor::openHand:
        return x11::kCursorShapeFleur;
    case MouseCursor::crosshair:
        return x11::kCursorShapeCrosshair;
    case MouseCursor::resizeUpDown:
        return x11::kCursorShapeSbVDoubleArrow;
    case MouseCursor::resizeLeftRight:
        return x11::kCursorShapeSbHDoubleArrow;
    case MouseCursor::resizeCorner:
        return x11::kCursorShapeBottomRightCorner;
    case MouseCursor::arrow:
    case MouseCursor::invisible:
        break;
    }
    // Arrow, invisible and any value outside the enumeration all end here with the left pointer.
    return x11::kCursorShapeLeftPtr;
}

bool X11DoubleClick::press(unsigned int button, x11::Time time, int32_t x, int32_t y)
{
    // Cutting the time to 32 bits makes it wrap the same way as lastTime_. The unsigned difference
    // then stays correct across the wrap: a last press at 0xFFFFFF00 and a new one at 0x50 give
    // 0x150, which is 336 ms and counts as a double click.
    const uint32_t now = uint32_t(time);
    // The differences are taken in 64 bits, so subtracting two int32 coordinates cannot overflow.
    const bool isDouble = hasLast_ && button == lastButton_ &&
                          uint32_t(now - lastTime_) <= kDoubleClickMs &&
                          std::llabs(int64_t(x) - lastX_) <= kDoubleClickDistance &&
                          std::llabs(int64_t(y) - lastY_) <= kDoubleClickDistance;
    // Every press is recorded, double click or not, so a third press is compared with the second.
    // A press of a different button becomes the new reference.
    hasLast_ = true;
    lastButton_ = button;
    lastTime_ = now;
    lastX_ = x;
    lastY_ = y;
    return isDouble;
}

} // namespace plugkit
