#pragma once
// BufferedRawElement: an element that draws its whole picture once into a private colour
// buffer and a coverage buffer, and afterwards only blends them into the dirty areas it is
// asked to draw. The picture is redrawn after a dirty marking of the element, or when its
// size changed.
//
// The editor's menus stand on it. It does what the framework's buffered element of the raw
// layer does, and gives way to it once the framework offers one.

#include <atomic>
#include <cstdint>

#include "plugkit/graphics/ownedimage.h"
#include "plugkit/gui/uielement.h"

namespace vellox
{

class BufferedRawElement : public plugkit::UIElement
{
public:
    BufferedRawElement(plugkit::UIContext* context, uint32_t flags);

    // Mark as the element does, and make the next drawing redraw the picture. [any thread]
    void setDirtyWhole(plugkit::UILayer layer = plugkit::layerByFlags) override;
    void setDirty(plugkit::Box box, plugkit::UILayer layer = plugkit::layerByFlags) override;

    // [drawing thread] Re-sizes and redraws the picture when needed (the buffers are first
    // cleared: colour opaque black, coverage 0), then blends it into every dirty rectangle
    // with the coverage as weight.
    void onDrawRaw(plugkit::ImageRef<plugkit::RGBA> rawMap,
                   const plugkit::Vec<plugkit::Box>& dirtyRects) override;

    // Keep the previous picture under a redraw instead of clearing it (except after a size
    // change).
    virtual void doNotClearBuffers() { clearBuffers_ = false; }

    // [drawing thread] Draws the whole element into buffers the size of its position.
    virtual void onDrawBufferedRaw(plugkit::ImageRef<plugkit::RGBA> colorMap,
                                   plugkit::ImageRef<plugkit::L8> alphaMap) = 0;

    // The picture as last drawn (for inspection).
    plugkit::ImageRef<plugkit::RGBA> colorBuffer() const { return colorBuffer_.toRef(); }
    plugkit::ImageRef<plugkit::L8> alphaBuffer() const { return alphaBuffer_.toRef(); }

private:
    plugkit::OwnedImage<plugkit::RGBA> colorBuffer_;
    plugkit::OwnedImage<plugkit::L8> alphaBuffer_;
    std::atomic<bool> mustBeRedrawn_{false};
    bool clearBuffers_ = true;
};

} // namespace vellox
