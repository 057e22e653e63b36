#pragma once
// Border replication, so that filters may read one pixel beyond a picture: the lighting layer
// runs it on the depth map before each depth level is filtered.

#include "plugkit/graphics/box.h"
#include "plugkit/graphics/ownedimage.h"

namespace plugkit
{

// For every edge of the image that `box` (clipped to the image) touches - min.x = 0,
// min.y = 0, max.x = width, max.y = height - the edge pixels within the box's span are copied
// outward into the border: left and top by border() pixels, right by borderRight() pixels,
// bottom by border() rows. Where the box touches two edges meeting at a corner, that corner
// of the border is filled from the corner pixel. An empty box, or an image without pixels or
// without a border, changes nothing.
template <class T> void replicateBordersTouching(OwnedImage<T>& image, const Box& box);

extern template void replicateBordersTouching(OwnedImage<L16>&, const Box&);
extern template void replicateBordersTouching(OwnedImage<L8>&, const Box&);
extern template void replicateBordersTouching(OwnedImage<RGBA>&, const Box&);

} // namespace plugkit
