/*
 * Plain functions over Win32 message numbers: key-state bits become a MouseState, cursor kinds
 * become IDC resource numbers, and wheel amounts are summed into whole notches, with the remainder
 * kept between messages.
 */
#include "plugkit/window/win32input.h"

namespace plugkit
{

MouseState win32MouseState(uint32_t keyState, bool altDown)
{
    MouseState s;
    s.leftButtonDown = (keyState & win32::kMkLButton) != 0;
    s.rightButtonDown = (keyState & win32::kMkRButton) != 0;
    s.middleButtonDown = (keyState & win32::kMkMButton) != 0;
    s.extraButton1Down = (keyState & win32::kMkXButton1) != 0;
    s.extraButton2Down = (keyState & win32::kMkXButton2) != 0;
    s.ctrlPressed = (keyState & win32::kMkControl) != 0;
    s.shiftPressed = (keyState & win32::kMkShift) != 0;
    s.altPressed = altDown;
    return s;
}

uint16_t win32CursorId(MouseCursor cursor)
{
    switch (cursor)
    {
    case MouseCursor::pointingHand:
        return win32::kIdcHand;
    case MouseCursor::openHand:
        return win32::kIdcSizeAll;
    case MouseCursor::crosshair:
        return win32::kIdcCross;
    case MouseCursor::resizeUpDown:
        return win32::kIdcSizeNS;
    case MouseCursor::resizeLeftRight:
        return win32::kIdcSizeWE;
    case MouseCursor::resizeCorner:
        return win32::kIdcSizeNWSE;
    case MouseCursor::invisible:
        return 0;
    case MouseCursor::arrow:
        break;
    }
    // Reached by arrow and by any value outside the enumeration.
    return win32::kIdcArrow;
}

int32_t Win32WheelAccumulator::add(int32_t delta)
{
    // A delta of the opposite sign drops the rest: rest 100 then -30 gives total -30 and no notch,
    // not 70.
    if ((delta > 0 && rest_ < 0) || (delta < 0 && rest_ > 0)) rest_ = 0;
    // In 64 bits: a message may carry any 16-bit amount, and the rest stays below one notch.
    const int64_t total = int64_t(rest_) + delta;
    // Division truncates towards zero, so the rest keeps the sign of the total: 250 gives 2
    // notches and rest 10, while -250 gives -2 notches and rest -10.
    const int64_t notches = total / win32::kWheelDelta; // towards zero
    rest_ = int32_t(total - notches * win32::kWheelDelta);
    return int32_t(notches);
}

} // namespace plugkit
