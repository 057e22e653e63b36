#pragma once
// ImageResizer: resamples RGBA pictures to the sizes the editor's layout gives them, with the
// mksFilter kernel and the conventions of resampleweights.h, in one of two recipes:
//   linear4Channel - the four 8-bit components filtered independently as plain numbers
//                    (background, knob frames);
//   sRGBWithAlpha  - straight-alpha RGBA in sRGB: colours taken to linear light through the
//                    exact sRGB curve and weighted by alpha, filtered, divided by the filtered
//                    alpha and taken back to sRGB (switch pictures). A pixel whose alpha comes
//                    out as 0 gets colour 0, and fully transparent source pixels lend no colour
//                    to their neighbours.
// Both filter rows then columns in float, then round half up and clamp to 0..255: the kernel's
// negative lobes overshoot near hard edges, and overshoot saturates, never wraps. A picture
// resampled to its own size is copied row by row. Reads stay inside the source ImageRef, so a
// cropped filmstrip frame never reads its neighbours.
//
// One ImageResizer is shared by the UI context's drawing threads: it holds nothing but
// constant tables, and every call keeps its scratch to itself. [any thread]

#include <cstddef>

#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"

namespace plugkit
{

class SRGBBytes;

enum class ResizeRecipe
{
    linear4Channel,
    sRGBWithAlpha,
};

class ImageResizer
{
public:
    // Each call keeps the rows it has filtered across in a cache of at most rowCacheBytes (at
    // least one row); a shorter cache than the kernel window of a strong reduction only means
    // that rows are filtered again, with the same results.
    static constexpr size_t kDefaultRowCacheBytes = size_t(32) << 20;
    explicit ImageResizer(size_t rowCacheBytes = kDefaultRowCacheBytes);

    // Fills all of `destination` from all of `source`; the two must not overlap. An empty
    // destination is left alone; an empty source gives a transparent black destination.
    void resize(ImageRef<RGBA> source, ImageRef<RGBA> destination, ResizeRecipe recipe) const;

private:
    const SRGBBytes& sRGB_;
    size_t rowCacheBytes_;
};

} // namespace plugkit
