#pragma once
// WindowDriver: the part of a window's behaviour that is the same on every platform: the order
// in which it calls its listener, and the state that order needs (the clock of the frame
// cycle, the pending first collection of dirty areas, the movement since the previous mouse
// move, the size and the buffer the listener gave for it). A platform window turns its
// system's events into these calls; a headless window lets its caller make them.
//
// [main thread]

#include <cstdint>

#include "plugkit/graphics/box.h"
#include "plugkit/graphics/imageref.h"
#include "plugkit/window/iwindowlistener.h"
#include "plugkit/window/windowclock.h"
#include "plugkit/window/windowtypes.h"

namespace plugkit
{

class WindowDriver
{
public:
    explicit WindowDriver(IWindowListener* listener) : listener_(listener) {}

    // Starts the clock of the frame cycle at `nowMs`; the dirty areas are pending until the
    // first tick or paint collects them.
    void start(uint32_t nowMs);

    // The size check: a size other than the stored one is stored and the listener's
    // onResized gives the new buffer. Returns whether the size changed.
    bool resize(int32_t width, int32_t height);

    // A timer tick: onAnimate(dt, time), recomputeDirtyAreas, getDirtyRectangle. Returns the
    // dirty box (empty when nothing needs repainting).
    Box tick(uint32_t nowMs);

    // Before a paint: the dirty areas are collected if no tick did it yet, then onDraw.
    void draw(WindowPixelFormat format);

    // A press makes the next move report no movement.
    void mousePress(int32_t x, int32_t y, MouseButton button, bool isDoubleClick, MouseState state);
    void mouseRelease(int32_t x, int32_t y, MouseButton button, MouseState state);
    // onMouseMove with the movement since the previous move; returns the cursor the listener
    // wants now.
    MouseCursor mouseMove(int32_t x, int32_t y, MouseState state);
    // The sizes of the deltas are dropped: each direction that moved counts one step (-1 or
    // +1). With no direction, nothing is called.
    void mouseWheel(int32_t x, int32_t y, double deltaX, double deltaY, MouseState state);
    bool keyPress(Key key) { return listener_->onKeyDown(key); }
    bool keyRelease(Key key) { return listener_->onKeyUp(key); }

    IWindowListener* listener() const { return listener_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    const ImageRef<RGBA>& buffer() const { return buffer_; }
    // The buffer holds every pixel of the window (pixels given, at least width x height,
    // rows at least 4 x width bytes apart). A listener that returns less is shown as nothing.
    bool bufferCoversWindow() const;
    bool dirtyAreasPending() const { return dirtyAreasPending_; }
    uint32_t startTimeMs() const { return startTimeMs_; }
    uint32_t lastTimeMs() const { return lastTimeMs_; }

private:
    IWindowListener* listener_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    ImageRef<RGBA> buffer_;
    uint32_t startTimeMs_ = 0;
    uint32_t lastTimeMs_ = 0;
    bool dirtyAreasPending_ = true;
    bool firstMouseMove_ = true;
    int32_t lastMouseX_ = 0;
    int32_t lastMouseY_ = 0;
};

// Sign of a wheel delta: -1, 0 or +1 (NaN counts as 0).
inline int32_t wheelStep(double delta)
{
    return delta > 0 ? 1 : (delta < 0 ? -1 : 0);
}

} // namespace plugkit
