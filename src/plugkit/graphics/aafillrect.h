#pragma once
// Anti-aliased fill of a rectangle with float corners, blended onto an RGBA picture.

#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"

namespace plugkit
{

// Fills the rectangle between corners (x1, y1) and (x2, y2), in either order. A pixel column
// is covered by the part of [x1, x2] that lies in it: the first column by (its right edge - x1),
// the last by (x2 - its left edge), the columns between fully, and a column holding both edges
// by x2 - x1; rows alike. Each pixel is blended with `colour` (its alpha is a component, not a
// weight) at weight truncate(column coverage x row coverage x globalAlpha x 255 + 0.5):
// weight 255 stores the colour, 0 leaves the pixel. Pixels outside the image are skipped.
// globalAlpha is clamped to 0..1; a corner that is not finite, or a globalAlpha that is not a
// number, draws nothing.
void aaFillRectFloat(ImageRef<RGBA> image, float x1, float y1, float x2, float y2, RGBA colour,
                     float globalAlpha = 1.0f);

} // namespace plugkit
