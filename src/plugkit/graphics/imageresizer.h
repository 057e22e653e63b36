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

#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"
#include "plugkit/graphics/srgb.h"

namespace plugkit
{

enum class ResizeRecipe
{
    linear4Channel,
    sRGBWithAlpha,
};

class ImageResizer
{
public:
    ImageResizer();

    // Fills all of `destination` from all of `source`; the two must not overlap. An empty
    // destination is left alone; an empty source gives a transparent black destination.
    void resize(ImageRef<RGBA> source, ImageRef<RGBA> destination, ResizeRecipe recipe) const;

private:
    const SRGBBytes& sRGB_;
};

} // namespace plugkit
