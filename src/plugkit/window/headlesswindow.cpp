/*
 * Passes caller-made input, clock steps and paints on to a WindowDriver, which talks to the
 * listener. The window itself keeps only the clock, the held buttons and modifiers, the last
 * cursor and the area invalidated since the last paint. Ticks grow that area, paint empties it,
 * and writePNG reads the driver's buffer.
 */
#include "plugkit/window/headlesswindow.h"

#include "plugkit/window/pngwriter.h"

namespace plugkit
{

HeadlessWindow::HeadlessWindow(IWindowListener* listener, int32_t width, int32_t height,
                               WindowPixelFormat pixelFormat, uint32_t startTimeMs)
    : driver_(listener), pixelFormat_(pixelFormat), nowMs_(startTimeMs)
{
    // The driver is started before any resize, so an unacceptable size still leaves a started
    // driver at 0 x 0.
    driver_.start(startTimeMs);
    if (isAcceptableWindowSize(width, height)) driver_.resize(width, height);
}

bool HeadlessWindow::requestResize(int32_t width, int32_t height, bool)
{
    if (!isAcceptableWindowSize(width, height)) return false;
    driver_.resize(width, height);
    return true;
}

Box HeadlessWindow::tick(uint32_t elapsedMs)
{
    nowMs_ += elapsedMs;
    const Box dirty = driver_.tick(nowMs_);
    // Only the part inside the window is accumulated, while the caller still gets the full dirty
    // box back.
    invalid_ = invalid_.expand(dirty.clip(driver_.width(), driver_.height()));
    return dirty;
}

void HeadlessWindow::paint()
{
    driver_.draw(pixelFormat_);
    // Cleared after the draw, so invalidArea() reports only ticks since this paint.
    invalid_ = Box{};
}

void HeadlessWindow::setButton(MouseButton button, bool down)
{
    switch (button)
    {
    case MouseButton::left:
        state_.leftButtonDown = down;
        break;
    case MouseButton::right:
        state_.rightButtonDown = down;
        break;
    case MouseButton::middle:
        state_.middleButtonDown = down;
        break;
    }
}

void HeadlessWindow::mouseDown(int32_t x, int32_t y, MouseButton button, int32_t clickCount)
{
    // The button is marked held before the press is sent, so the listener sees it down in its own
    // event; mouseUp clears it first, so a release sees it up.
    setButton(button, true);
    driver_.mousePress(x, y, button, clickCount > 1, state_);
}

void HeadlessWindow::mouseUp(int32_t x, int32_t y, MouseButton button)
{
    setButton(button, false);
    driver_.mouseRelease(x, y, button, state_);
}

void HeadlessWindow::mouseMove(int32_t x, int32_t y)
{
    // The driver returns the cursor the listener asked for after the move.
    cursor_ = driver_.mouseMove(x, y, state_);
}

void HeadlessWindow::mouseWheel(int32_t x, int32_t y, double deltaX, double deltaY)
{
    driver_.mouseWheel(x, y, deltaX, deltaY, state_);
}

void HeadlessWindow::mouseEnter()
{
    cursor_ = driver_.listener()->getMouseCursor();
}

void HeadlessWindow::mouseExit()
{
    driver_.listener()->onMouseExitedWindow();
}

bool HeadlessWindow::keyDown(Key key)
{
    return driver_.keyPress(key);
}

bool HeadlessWindow::keyUp(Key key)
{
    return driver_.keyRelease(key);
}

void HeadlessWindow::setModifiers(bool ctrl, bool shift, bool alt)
{
    state_.ctrlPressed = ctrl;
    state_.shiftPressed = shift;
    state_.altPressed = alt;
}

bool HeadlessWindow::writePNG(const char* path) const
{
    // A zero size, or a buffer not covering the window, gives false before any file is touched.
    if (driver_.width() == 0 || driver_.height() == 0 || !driver_.bufferCoversWindow())
        return false;
    ImageRef<RGBA> shown = driver_.buffer();
    // Only the window's width x height is written, even when the buffer is larger.
    shown.width = driver_.width();
    shown.height = driver_.height();
    return writeWindowPNG(path, shown, pixelFormat_);
}

} // namespace plugkit
