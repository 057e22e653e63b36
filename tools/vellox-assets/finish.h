#pragma once
// The last steps of every picture: drawn at twice its size, it is reduced with the
// framework's resampler, and pixels left fully transparent take the colour of the nearest
// opaque pixel. The editor resamples knob frames without alpha weighting, so a transparent
// pixel's colour bleeds into the edge at every scale but 1: it has to be the edge's colour.

#include "image.h"
#include "plugkit/graphics/imageresizer.h"

namespace vellox::assetgen
{

// `source` resampled to width x height with the given recipe.
Image reduce(const Image& source, int32_t width, int32_t height, plugkit::ResizeRecipe recipe);

// Every pixel of alpha 0 takes the colour (not the alpha) of the nearest pixel of alpha 255,
// by Euclidean distance between pixel centres; where several are equally near, any one of
// them. An image without an opaque pixel is left as it is.
void bleedTransparentColours(Image& image);

} // namespace vellox::assetgen
