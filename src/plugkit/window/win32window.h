#pragma once
// Win32Window: the Windows window, a child window (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN) of
// the HWND the host gives the editor. It lives on the host's message loop (the thread that
// made it): a 60 Hz timer of the window (SetTimer) drives the frame cycle, and the window
// procedure turns the system's messages into the listener's calls (WindowDriver).
//
// Window class: one per loaded module, registered with the module's first window under a
// name made from the module's load address (two copies of the DLL loaded side by side never
// share it), unregistered when the module's last window is gone (a copy loaded later at the
// same address registers it again).
//
// Frames: a tick invalidates the dirty box (InvalidateRect, no erase); WM_PAINT asks the
// listener to draw (onDraw in BGRA8) and copies the part of the invalid box inside the buffer
// to the window as a top-down 32-bit DIB (SetDIBitsToDevice, 1:1). WM_ERASEBKGND paints
// nothing, so nothing flickers. WM_PRINTCLIENT (PrintWindow) copies the whole buffer.
//
// Input: see win32input.h. Positions are client coordinates, without offsets; the wheel's
// screen coordinates are made client coordinates. A press captures the mouse (SetCapture)
// until the last of the editor's buttons is released; losing the capture to someone else
// (WM_CAPTURECHANGED, WM_CANCELMODE) cancels the drag (onMouseCaptureCancelled). The mouse
// leaving the window (WM_MOUSELEAVE, asked for with TrackMouseEvent) reaches
// onMouseExitedWindow. Cursors are set on WM_SETCURSOR and after each move. The window never
// takes the keyboard focus, so keys typed over the editor reach the host and its shortcuts
// keep working (no widget of this system uses keys). The window never scales the picture by
// itself: it shows the buffer pixel for pixel.
//
// Lifetime: the host may destroy its window (and with it this one) before closing the editor.
// The window procedure follows WM_NCDESTROY: from then on nothing is sent to the window, and
// the timer, which belonged to the window, is gone with it. Closing destroys the window unless
// it is gone already (IsWindow), after its procedure has let go of this object.
//
// [main thread] Created, used and destroyed on the thread of the host's message loop.

#include <cstdint>

#include "plugkit/window/iwindow.h"
#include "plugkit/window/iwindowlistener.h"

namespace plugkit
{

// [main thread] The window inside `parent`, an HWND; null where it cannot be made (not on
// Windows, `parent` is not a window, or the system refuses the class or the window), and
// then nothing is left behind.
IWindow* createSystemWin32Window(void* parent, IWindowListener* listener, int32_t width,
                                 int32_t height);

// Windows of the module's class alive now; 0 means the class is unregistered.
int win32WindowCount();

} // namespace plugkit
