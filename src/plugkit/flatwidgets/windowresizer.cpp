/*
 * Implements the corner grip as a raw-drawn, animated element. A click stores the editor size and
 * zeroes the accumulated movement. Each drag step requests the valid size nearest that base plus
 * the total. A refused request starts a countdown that onAnimate runs down. Every state change
 * marks the whole grip dirty, so onDrawRaw repaints it in currentColor().
 */
#include "plugkit/flatwidgets/windowresizer.h"

#include "plugkit/flatwidgets/gripstripes.h"
#include "plugkit/gui/uicontext.h"

namespace plugkit
{

UIWindowResizer::UIWindowResizer(UIContext* context)
    : UIElement(context, uiFlagRaw | uiFlagAnimated)
{
    setCursorWhenMouseOver(MouseCursor::resizeCorner);
    setCursorWhenDragged(MouseCursor::resizeCorner);
}

bool UIWindowResizer::contains(int32_t x, int32_t y)
{
    if (!context()->isUIResizable())
        return false;
    const Box p = position();
    // Tests the grip's own rectangle from (0, 0) to its width and height.
    return x >= 0 && x < p.width() && y >= 0 && y < p.height();
}

Click UIWindowResizer::onMouseClick(int32_t, int32_t, MouseButton, bool, MouseState)
{
    setDirtyWhole(layerByFlags);
    sizeAtClick = context()->getUISizeInPixelsUser();
    dragTotal = Vector{0, 0};
    return clickStartDrag;
}

void UIWindowResizer::onMouseDrag(int32_t, int32_t, int32_t dx, int32_t dy, MouseState)
{
    // Always from the size at the click: the sizes asked for on the way may have been
    // refused or rounded to valid ones.
    dragTotal = dragTotal + Vector{dx, dy};
    int32_t width = sizeAtClick.x + dragTotal.x;
    int32_t height = sizeAtClick.y + dragTotal.y;
    // Rounds width and height in place, so only sizes the context reports as valid are requested.
    context()->getUINearestValidSize(&width, &height);
    // Example: after a click at 600 x 400, drag steps of (+10, +5) then (+3, 0) request the valid
    // size nearest 613 x 405.
    if (!context()->requestUIResize(width, height))
        errorTimeLeft = errorDuration;
}

void UIWindowResizer::onBeginDrag()
{
    setDirtyWhole(layerByFlags);
}

void UIWindowResizer::onStopDrag()
{
    setDirtyWhole(layerByFlags);
}

void UIWindowResizer::onMouseEnter()
{
    setDirtyWhole(layerByFlags);
}

void UIWindowResizer::onMouseExit()
{
    setDirtyWhole(layerByFlags);
}

void UIWindowResizer::onAnimate(double dt, double)
{
    if (errorTimeLeft > 0.0f)
    {
        // Clamped at zero; the tick that reaches zero still marks the grip dirty, so it is redrawn
        // out of the refusal colour.
        const float left = errorTimeLeft - float(dt);
        errorTimeLeft = left > 0.0f ? left : 0.0f;
        setDirtyWhole(layerByFlags);
    }
}

RGBA UIWindowResizer::currentColor() const
{
    // Refusal is checked first, so it shows even during a drag.
    if (errorTimeLeft > 0.0f)
        return errorColor;
    if (context()->dragged() == this)
        return dragColor;
    if (context()->mouseOver() == this)
        return hoverColor;
    return idleColor;
}

void UIWindowResizer::onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects)
{
    const Box p = position();
    const RGBA color = currentColor();
    for (const Box& rect : dirtyRects)
    {
        // Each dirty rectangle gets its own cropped canvas. Translating by -rect.min maps path
        // coordinates back to rawMap's, so the stripes line up across rectangles.
        canvas_.initialize(rawMap.crop(rect));
        canvas_.translate(float(-rect.min.x), float(-rect.min.y));
        canvas_.fillStyle(color);
        canvas_.beginPath();
        traceGripStripes(canvas_, float(p.width()), float(p.height()));
        canvas_.fill();
    }
}

} // namespace plugkit
