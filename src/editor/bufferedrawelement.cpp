/*
 * Keeps the element's picture in a colour buffer and a coverage buffer. Dirty markings set an
 * atomic flag. On the next drawing, onDrawRaw resizes the buffers to the element, clears them
 * unless told not to, lets the subclass redraw into them, and then blends them into each dirty
 * rectangle.
 */
#include "editor/bufferedrawelement.h"

#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/fillcopy.h"

namespace vellox
{

using namespace plugkit;

BufferedRawElement::BufferedRawElement(UIContext* context, uint32_t flags)
    : UIElement(context, flags)
{
}

void BufferedRawElement::setDirtyWhole(UILayer layer)
{
    UIElement::setDirtyWhole(layer);
    // The release store pairs with the drawing thread's acquire exchange, so a drawing that sees
    // the flag also sees what was written before the marking.
    mustBeRedrawn_.store(true, std::memory_order_release);
}

void BufferedRawElement::setDirty(Box box, UILayer layer)
{
    UIElement::setDirty(box, layer);
    mustBeRedrawn_.store(true, std::memory_order_release);
}

void BufferedRawElement::onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects)
{
    const int32_t width = position().width(), height = position().height();
    bool clear = clearBuffers_;
    // Reading and clearing the flag in one step keeps a marking made during this drawing for the
    // next one.
    bool redraw = mustBeRedrawn_.exchange(false, std::memory_order_acq_rel);
    if (colorBuffer_.width() != width || colorBuffer_.height() != height)
    {
        colorBuffer_.size(width, height);
        alphaBuffer_.size(width, height);
        // New buffers hold no picture, so a size change always clears and redraws, even after
        // doNotClearBuffers.
        clear = redraw = true;
    }
    if (redraw)
    {
        if (clear)
        {
            fillBox(colorBuffer_.toRef(), Box{{0, 0}, {width, height}}, RGBA{0, 0, 0, 255});
            fillBox(alphaBuffer_.toRef(), Box{{0, 0}, {width, height}}, L8{0});
        }
        onDrawBufferedRaw(colorBuffer_.toRef(), alphaBuffer_.toRef());
    }
    for (const Box& r : dirtyRects)
        alphaBlendOver(colorBuffer_.toRef(), alphaBuffer_.toRef(), rawMap, r);
}

} // namespace vellox
