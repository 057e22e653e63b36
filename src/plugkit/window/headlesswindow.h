#pragma once
// HeadlessWindow: a window without a screen, for tests and tools. It follows the protocol of
// the macOS window towards its listener (the size check and onResized, the tick order,
// collecting the dirty areas once before a first paint, no movement reported by the first
// move after a press, the wheel's one step per direction, the cursor asked after each move),
// but its caller makes the events, advances its clock and chooses the pixel format; positions
// are taken exactly as given. It shows the buffer the listener returns from onResized and can
// write it as a PNG file.
//
// [main thread] Like any window, used from one thread.

#include <cstdint>

#include "plugkit/graphics/box.h"
#include "plugkit/graphics/imageref.h"
#include "plugkit/window/iwindow.h"
#include "plugkit/window/iwindowlistener.h"
#include "plugkit/window/windowdriver.h"
#include "plugkit/window/windowtypes.h"

namespace plugkit
{

class HeadlessWindow final : public IWindow
{
public:
    // An acceptable size (1 to kMaxWindowDimension each way) reaches the listener's
    // onResized before the constructor returns; any other leaves the window 0 x 0, showing
    // nothing. The clock starts at startTimeMs.
    HeadlessWindow(IWindowListener* listener, int32_t width, int32_t height,
                   WindowPixelFormat pixelFormat = WindowPixelFormat::RGBA8,
                   uint32_t startTimeMs = 0);
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    // No event source of its own: the caller makes the events. Does nothing.
    void waitEventAndDispatch() override {}
    bool terminated() override { return false; }
    uint32_t getTimeMs() override { return nowMs_; }
    // Identifies the window; there is no native view.
    void* systemHandle() override { return this; }
    // An acceptable size other than the current one reaches onResized before this returns.
    // Sizes of 0 or less or above kMaxWindowDimension are refused.
    bool requestResize(int32_t width, int32_t height, bool flag) override;

    // A timer tick after `elapsedMs` more milliseconds on the clock (which wraps modulo 2^32):
    // onAnimate, recomputeDirtyAreas, getDirtyRectangle. Returns the dirty box; its part
    // inside the window is added to invalidArea().
    Box tick(uint32_t elapsedMs);
    // A paint: the dirty areas are collected if no tick did it yet, then onDraw(pixelFormat).
    // The invalid area is empty afterwards.
    void paint();
    // What the ticks since the last paint asked to repaint (their bounding box).
    Box invalidArea() const { return invalid_; }

    // Input in window pixels. The window keeps the buttons held (a press counts as held in its
    // own event, a release no longer) and the modifier keys given by setModifiers.
    void mouseDown(int32_t x, int32_t y, MouseButton button, int32_t clickCount = 1);
    void mouseUp(int32_t x, int32_t y, MouseButton button);
    void mouseMove(int32_t x, int32_t y);
    void mouseWheel(int32_t x, int32_t y, double deltaX, double deltaY);
    // The mouse enters the window: the cursor is asked again.
    void mouseEnter();
    void mouseExit();
    // The listener's answer: whether the editor handled the key.
    bool keyDown(Key key);
    bool keyUp(Key key);
    void setModifiers(bool ctrl, bool shift, bool alt);
    MouseState mouseState() const { return state_; }
    // The cursor the listener last asked for (arrow until it is asked).
    MouseCursor cursor() const { return cursor_; }

    int32_t width() const { return driver_.width(); }
    int32_t height() const { return driver_.height(); }
    WindowPixelFormat pixelFormat() const { return pixelFormat_; }
    // The buffer from the last onResized, pixels in pixelFormat().
    const ImageRef<RGBA>& buffer() const { return driver_.buffer(); }
    bool dirtyAreasPending() const { return driver_.dirtyAreasPending(); }

    // Writes what the window shows (width x height pixels of its buffer) as an opaque RGBA
    // PNG. False when it shows nothing (no size, or a buffer smaller than the window) or the
    // file cannot be written.
    bool writePNG(const char* path) const;

private:
    void setButton(MouseButton button, bool down);

    WindowDriver driver_;
    WindowPixelFormat pixelFormat_;
    uint32_t nowMs_;
    Box invalid_;
    MouseState state_;
    MouseCursor cursor_ = MouseCursor::arrow;
};

} // namespace plugkit
