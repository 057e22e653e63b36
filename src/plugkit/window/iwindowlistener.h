#pragma once
// IWindowListener: what a native window asks of the editor. The editor root implements it.
//
// Positions are window pixels: origin at the top-left corner of the window, y growing
// downward. A window calls, on each timer tick, onAnimate, recomputeDirtyAreas and then
// getDirtyRectangle (whose box it asks to repaint); before each paint it calls onDraw, and
// before the first paint also recomputeDirtyAreas when no tick has come yet.
//
// [main thread] Every call comes from the thread of the window's event loop.

#include <cstdint>

#include "plugkit/graphics/box.h"
#include "plugkit/graphics/imageref.h"
#include "plugkit/window/windowtypes.h"

namespace plugkit
{

class IWindowListener
{
public:
    virtual ~IWindowListener() = default;

    // A button press; the result tells whether the editor handled it.
    virtual bool onMouseClick(int32_t x, int32_t y, MouseButton button, bool isDoubleClick,
                              MouseState mouseState) = 0;
    virtual bool onMouseRelease(int32_t x, int32_t y, MouseButton button,
                                MouseState mouseState) = 0;
    // One step per direction that moved: each delta is -1, 0 or +1, never both 0.
    virtual bool onMouseWheel(int32_t x, int32_t y, int32_t wheelDeltaX, int32_t wheelDeltaY,
                              MouseState mouseState) = 0;
    // A move or a drag with any button; (dx, dy) is the movement since the previous move, and
    // 0 for the first move after a press.
    virtual void onMouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy,
                             MouseState mouseState) = 0;
    // The result tells whether the editor handled the key.
    virtual bool onKeyDown(Key key) = 0;
    virtual bool onKeyUp(Key key) = 0;
    // Before every paint: fill the window buffer, pixels in `pixelFormat`.
    virtual void onDraw(WindowPixelFormat pixelFormat) = 0;
    // The window's size changed: return the window buffer, width x height pixels, top row
    // first. It stays valid, and is what the window shows, until the next onResized.
    virtual ImageRef<RGBA> onResized(int32_t width, int32_t height) = 0;
    virtual void recomputeDirtyAreas() = 0;
    // The area to repaint, in window pixels; an empty box asks for nothing.
    virtual Box getDirtyRectangle() = 0;
    virtual void onMouseCaptureCancelled() = 0;
    virtual void onMouseExitedWindow() = 0;
    // dt: seconds since the previous tick; time: seconds since the window opened.
    virtual void onAnimate(double dt, double time) = 0;
    // The cursor to show: asked after every move and when the mouse enters the window.
    virtual MouseCursor getMouseCursor() = 0;
};

} // namespace plugkit
