#pragma once
// WindowListener: the editor root's answer to its native window. Every mouse position arrives
// in window pixels and is made relative to the user area first. Owned by the root.
//
// [main thread] Every call comes from the window's event thread.

#include <cstdint>

#include "plugkit/graphics/box.h"
#include "plugkit/graphics/imageref.h"
#include "plugkit/window/iwindowlistener.h"
#include "plugkit/window/windowtypes.h"

namespace plugkit
{

class GUIGraphics;

class WindowListener final : public IWindowListener
{
public:
    explicit WindowListener(GUIGraphics* root) : root_(root) {}

    // The click goes down the tree; when nobody takes it, the focus is dropped.
    bool onMouseClick(int32_t x, int32_t y, MouseButton button, bool isDoubleClick,
                      MouseState mouseState) override;
    // Ends a drag, then finds the element under the pointer again; outside everything the
    // hover is cleared. Always true.
    bool onMouseRelease(int32_t x, int32_t y, MouseButton button, MouseState mouseState) override;
    // A dragged element is offered the wheel first (coordinates relative to it).
    bool onMouseWheel(int32_t x, int32_t y, int32_t wheelDeltaX, int32_t wheelDeltaY,
                      MouseState mouseState) override;
    void onMouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState mouseState) override;
    // The focused element first, then the tree.
    bool onKeyDown(Key key) override;
    bool onKeyUp(Key key) override;
    void onDraw(WindowPixelFormat pixelFormat) override;
    ImageRef<RGBA> onResized(int32_t width, int32_t height) override;
    void recomputeDirtyAreas() override;
    Box getDirtyRectangle() override;
    // A dragged element's drag ends.
    void onMouseCaptureCancelled() override;
    // Only when nothing is dragged: the hover is cleared.
    void onMouseExitedWindow() override;
    void onAnimate(double dt, double time) override;
    // The dragged element's drag cursor, else the hovered element's, else the arrow.
    MouseCursor getMouseCursor() override;

private:
    GUIGraphics* root_;
};

} // namespace plugkit
