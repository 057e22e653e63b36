#pragma once
// The Windows window's translation of Win32 mouse input into the editor's terms: the key
// state of a mouse message, the wheel's notches and the cursors. Plain rules on the messages'
// numbers, so every system builds and tests them; win32window.cpp applies them.

#include <cstdint>

#include "plugkit/window/windowtypes.h"

namespace plugkit
{

namespace win32
{

// The key-state bits of a mouse message's wParam (MK_*), and one wheel notch (WHEEL_DELTA).
constexpr uint32_t kMkLButton = 0x0001;
constexpr uint32_t kMkRButton = 0x0002;
constexpr uint32_t kMkShift = 0x0004;
constexpr uint32_t kMkControl = 0x0008;
constexpr uint32_t kMkMButton = 0x0010;
constexpr uint32_t kMkXButton1 = 0x0020;
constexpr uint32_t kMkXButton2 = 0x0040;
constexpr int32_t kWheelDelta = 120;

// The system cursors (IDC_*, as resource numbers) the window shows.
constexpr uint16_t kIdcArrow = 32512;
constexpr uint16_t kIdcCross = 32515;
constexpr uint16_t kIdcSizeNWSE = 32642;
constexpr uint16_t kIdcSizeWE = 32644;
constexpr uint16_t kIdcSizeNS = 32645;
constexpr uint16_t kIdcSizeAll = 32646;
constexpr uint16_t kIdcHand = 32649;

} // namespace win32

// The buttons and modifiers of a mouse message: its wParam's key state (after the event: a
// press message has its button set, a release message has it cleared), and whether Alt is
// held, which the key state does not carry (GetKeyState(VK_MENU) < 0).
MouseState win32MouseState(uint32_t keyState, bool altDown);

// The system cursor shown for `cursor`, or 0 for none (invisible). Values outside the
// enumeration show the arrow.
uint16_t win32CursorId(MouseCursor cursor);

// A wheel's notches: WM_MOUSEWHEEL and WM_MOUSEHWHEEL carry multiples of kWheelDelta from
// ordinary wheels and smaller amounts from high-resolution ones. The amounts are added up
// and each whole notch is one step for the editor; the rest waits for the next message, so
// no movement is dropped. A turn the other way starts again from nothing, so a step never
// comes from movement in the opposite direction.
class Win32WheelAccumulator
{
public:
    // Adds `delta` (the message's signed amount) and returns the whole notches it completes:
    // positive forwards (away from the user, or right for a horizontal wheel), negative back.
    int32_t add(int32_t delta);
    void reset() { rest_ = 0; }
    int32_t rest() const { return rest_; }

private:
    int32_t rest_ = 0;
};

} // namespace plugkit
