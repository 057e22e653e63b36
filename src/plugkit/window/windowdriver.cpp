/*
 * Turns a platform window's events into listener calls in a fixed order. start seeds the frame
 * clock. tick advances the clock and collects the dirty areas. draw collects them itself only when
 * no tick has done so since start. The mouse methods keep the previous position so that each move
 * can report its movement.
 */
#include "plugkit/window/windowdriver.h"

#include <algorithm>
#include <cstdint>

namespace plugkit
{

namespace
{

// to - from, held in 32 bits even for positions far outside any window.
int32_t movement(int32_t from, int32_t to)
{
    // Taken in 64 bits: from INT32_MIN to INT32_MAX gives 2^32 - 1, which is clamped to INT32_MAX,
    // where a 32-bit subtraction would overflow.
    const int64_t d = int64_t(to) - int64_t(from);
    return int32_t(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

} // namespace

void WindowDriver::start(uint32_t nowMs)
{
    startTimeMs_ = nowMs;
    lastTimeMs_ = nowMs;
    dirtyAreasPending_ = true;
}

bool WindowDriver::resize(int32_t width, int32_t height)
{
    if (width == width_ && height == height_) return false;
    width_ = width;
    height_ = height;
    // The stored buffer is replaced by whatever the listener returns, even an empty one;
    // bufferCoversWindow later decides whether it can be shown.
    buffer_ = listener_->onResized(width, height);
    return true;
}

Box WindowDriver::tick(uint32_t nowMs)
{
    // Both spans are unsigned clock differences, so a wrap of the 32-bit count still gives a small
    // positive step. The first tick after start measures dt from the start reading.
    const double dt = secondsBetween(lastTimeMs_, nowMs);
    const double time = secondsBetween(startTimeMs_, nowMs);
    lastTimeMs_ = nowMs;
    listener_->onAnimate(dt, time);
    listener_->recomputeDirtyAreas();
    dirtyAreasPending_ = false;
    return listener_->getDirtyRectangle();
}

void WindowDriver::draw(WindowPixelFormat format)
{
    if (dirtyAreasPending_)
    {
        dirtyAreasPending_ = false;
        listener_->recomputeDirtyAreas();
    }
    listener_->onDraw(format);
}

bool WindowDriver::bufferCoversWindow() const
{
    return buffer_.pixels != nullptr && buffer_.width >= width_ && buffer_.height >= height_ &&
           buffer_.pitch >= int64_t(width_) * 4;
}

void WindowDriver::mousePress(int32_t x, int32_t y, MouseButton button, bool isDoubleClick,
                              MouseState state)
{
    firstMouseMove_ = true;
    listener_->onMouseClick(x, y, button, isDoubleClick, state);
}

void WindowDriver::mouseRelease(int32_t x, int32_t y, MouseButton button, MouseState state)
{
    listener_->onMouseRelease(x, y, button, state);
}

MouseCursor WindowDriver::mouseMove(int32_t x, int32_t y, MouseState state)
{
    // After start or a press, the first move takes its own position as the previous one, so it
    // reports movement 0, 0.
    if (firstMouseMove_)
    {
        firstMouseMove_ = false;
        lastMouseX_ = x;
        lastMouseY_ = y;
    }
    listener_->onMouseMove(x, y, movement(lastMouseX_, x), movement(lastMouseY_, y), state);
    const MouseCursor cursor = listener_->getMouseCursor();
    // Stored only after the listener call, so onMouseMove sees the movement against the position
    // of the move before.
    lastMouseX_ = x;
    lastMouseY_ = y;
    return cursor;
}

void WindowDriver::mouseWheel(int32_t x, int32_t y, double deltaX, double deltaY, MouseState state)
{
    const int32_t stepX = wheelStep(deltaX);
    const int32_t stepY = wheelStep(deltaY);
    if (stepX == 0 && stepY == 0) return;
    listener_->onMouseWheel(x, y, stepX, stepY, state);
}

} // namespace plugkit
