#include "plugkit/gui/uibufferedelementraw.h"

#include <algorithm>

#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/fillcopy.h"

namespace plugkit
{

UIBufferedElementRaw::UIBufferedElementRaw(UIContext* context, uint32_t flags)
    : UIElement(context, flags)
{
}

// The flag is raised before the area reaches a dirty list: a frame that draws the area then
// also sees the flag.
void UIBufferedElementRaw::setDirtyWhole(UILayer layer)
{
    mustBeRedrawn_.store(true, std::memory_order_release);
    UIElement::setDirtyWhole(layer);
}

void UIBufferedElementRaw::setDirty(Box box, UILayer layer)
{
    mustBeRedrawn_.store(true, std::memory_order_release);
    UIElement::setDirty(box, layer);
}

void UIBufferedElementRaw::doNotClearBuffers()
{
    clearBuffers_ = false;
}

void UIBufferedElementRaw::onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects)
{
    const Box position = this->position();
    const int32_t w = position.width(), h = position.height();

    // Taken (and cleared) before drawing: a marking that arrives while the picture is drawn
    // leaves the flag up for the frame that redraws its area.
    bool redraw = mustBeRedrawn_.exchange(false, std::memory_order_acq_rel);
    bool clear = clearBuffers_;
    if (colorBuffer_.width() != w || colorBuffer_.height() != h)
    {
        colorBuffer_.size(w, h, 0, 1);
        alphaBuffer_.size(w, h, 0, 1);
        redraw = true;
        clear = true; // the new buffers hold nothing defined
    }
    if (redraw)
    {
        if (clear)
        {
            fillBox<L8>(alphaBuffer_, Box{{0, 0}, {w, h}}, L8{0});
            fillBox<RGBA>(colorBuffer_, Box{{0, 0}, {w, h}}, RGBA{0, 0, 0, 255});
        }
        onDrawBufferedRaw(colorBuffer_, alphaBuffer_);
    }

    // rawMap starts at the element's position clipped to the raw layer: where the element
    // reaches past the layer's top or left edge, its buffers start that much further in.
    const Vector skip{std::max(-position.min.x, 0), std::max(-position.min.y, 0)};
    const Box visible{skip, {w, h}};
    if (visible.empty())
        return;
    const ImageRef<RGBA> color = colorBuffer_.toRef().crop(visible);
    const ImageRef<L8> alpha = alphaBuffer_.toRef().crop(visible);
    for (const Box& rect : dirtyRects)
        alphaBlendOver(color, alpha, rawMap, rect);
}

} // namespace plugkit
