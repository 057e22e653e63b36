#pragma once
// UIBufferedElementRaw: a raw-layer element that draws itself once into private buffers (a
// colour picture and a per-pixel weight of the element's size) and then only blends them into
// the dirty rectangles. Expensive drawing (text, anti-aliased shapes) reruns only after the
// element itself was marked dirty, not when a neighbour's change makes it redraw an area.
//
// Threads: marking [any thread] only raises an atomic flag besides the base marking; the
// buffers are touched only by the thread that draws the element.

#include <atomic>

#include "plugkit/graphics/ownedimage.h"
#include "plugkit/gui/uielement.h"

namespace plugkit
{

class UIBufferedElementRaw : public UIElement
{
public:
    UIBufferedElementRaw(UIContext* context, uint32_t flags);

    // Both mark as UIElement does and ask for the picture to be redrawn, even when the flags
    // select no layer.
    void setDirtyWhole(UILayer layer = layerByFlags) override;
    void setDirty(Box box, UILayer layer = layerByFlags) override;

    // [worker thread] Redraws the buffers when they must be (the element was marked, or its
    // size changed), then blends them into every dirty rectangle: a pixel with weight 0 is
    // left alone, others get alphaBlendOver(colour, weight).
    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override;

    // ---- Virtual operations added, in slot order ----

    // Keeps the buffers' contents between redraws instead of clearing them to weight 0 and
    // opaque black first (they are still cleared after a size change).
    virtual void doNotClearBuffers();
    // [worker thread] Draws the whole element into the two buffers, both of the element's size.
    virtual void onDrawBufferedRaw(ImageRef<RGBA> colorMap, ImageRef<L8> alphaMap) = 0;

protected:
    const OwnedImage<RGBA>& colorBuffer() const { return colorBuffer_; }
    const OwnedImage<L8>& alphaBuffer() const { return alphaBuffer_; }

private:
    OwnedImage<RGBA> colorBuffer_;
    OwnedImage<L8> alphaBuffer_;
    std::atomic<bool> mustBeRedrawn_{false};
    bool clearBuffers_ = true;
};

} // namespace plugkit
