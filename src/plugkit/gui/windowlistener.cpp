/*
 * Turns native window events into calls on the editor root: pointer positions are shifted into
 * user-area coordinates, input goes down the element tree, and the context's dragged, hovered and
 * focused slots are settled around it. Draw, resize and dirty-area calls pass straight to the
 * root, and each animation tick runs the tree before the client's timer.
 */
#include "plugkit/gui/windowlistener.h"

#include "plugkit/client/iclient.h"
#include "plugkit/gui/guigraphics.h"

namespace plugkit
{

bool WindowListener::onMouseClick(int32_t x, int32_t y, MouseButton button, bool isDoubleClick,
                                  MouseState mouseState)
{
    // A user area starting at (20, 10) turns a click at (25, 15) into (5, 5).
    const Vector at = root_->userArea().min;
    const bool handled = root_->mouseClick(x - at.x, y - at.y, button, isDoubleClick, mouseState);
    if (!handled)
        root_->uiContext()->looseFocus();
    return handled;
}

bool WindowListener::onMouseRelease(int32_t x, int32_t y, MouseButton, MouseState mouseState)
{
    UIContext* ctx = root_->uiContext();
    if (ctx->dragged() != nullptr)
    {
        // stopDrag must come first: while the dragged slot is set, mouseMove sends onMouseDrag and
        // takes no hover; once it is cleared, the zero-delta move finds the element now under the
        // pointer.
        ctx->stopDrag();
        const Vector at = root_->userArea().min;
        if (!root_->mouseMove(x - at.x, y - at.y, 0, 0, mouseState, false))
            ctx->clearMouseOver();
    }
    return true;
}

bool WindowListener::onMouseWheel(int32_t x, int32_t y, int32_t wheelDeltaX, int32_t wheelDeltaY,
                                  MouseState mouseState)
{
    const Vector at = root_->userArea().min;
    x -= at.x;
    y -= at.y;
    if (UIElement* dragged = root_->uiContext()->dragged())
    {
        const Vector corner = dragged->position().min;
        // The dragged element is asked even when the pointer has left it; if it declines, the tree
        // gets the wheel as usual.
        if (dragged->onMouseWheel(x - corner.x, y - corner.y, wheelDeltaX, wheelDeltaY, mouseState))
            return true;
    }
    return root_->mouseWheel(x, y, wheelDeltaX, wheelDeltaY, mouseState);
}

void WindowListener::onMouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy,
                                 MouseState mouseState)
{
    const Vector at = root_->userArea().min;
    root_->mouseMove(x - at.x, y - at.y, dx, dy, mouseState, false);
}

bool WindowListener::onKeyDown(Key key)
{
    UIElement* focused = root_->uiContext()->focused();
    if (focused != nullptr && focused->onKeyDown(key))
        return true;
    return root_->keyDown(key);
}

bool WindowListener::onKeyUp(Key key)
{
    UIElement* focused = root_->uiContext()->focused();
    if (focused != nullptr && focused->onKeyUp(key))
        return true;
    return root_->keyUp(key);
}

void WindowListener::onDraw(WindowPixelFormat pixelFormat)
{
    root_->doDraw(pixelFormat);
}

ImageRef<RGBA> WindowListener::onResized(int32_t width, int32_t height)
{
    return root_->doResize(width, height);
}

void WindowListener::recomputeDirtyAreas()
{
    root_->recomputeDirtyAreas();
}

Box WindowListener::getDirtyRectangle()
{
    return root_->getDirtyRectangle();
}

void WindowListener::onMouseCaptureCancelled()
{
    root_->uiContext()->stopDrag();
}

void WindowListener::onMouseExitedWindow()
{
    UIContext* ctx = root_->uiContext();
    // During a drag the hover slot is kept, so the release can settle it.
    if (ctx->dragged() == nullptr)
        ctx->clearMouseOver();
}

void WindowListener::onAnimate(double dt, double time)
{
    root_->animate(dt, time);
    // The client's timer hook runs after the tree has animated, and only when the root has a
    // client.
    if (IClient* client = root_->client())
        client->onEditorTimer();
}

MouseCursor WindowListener::getMouseCursor()
{
    UIContext* ctx = root_->uiContext();
    if (UIElement* dragged = ctx->dragged())
        return dragged->cursorWhenDragged();
    if (UIElement* hovered = ctx->mouseOver())
        return hovered->cursorWhenMouseOver();
    return MouseCursor::arrow;
}

} // namespace plugkit
