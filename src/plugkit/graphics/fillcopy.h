#pragma once
// Solid fills and rectangle copies between images of one pixel record. Both work on the part
// of the box that lies inside the images and never touch a row past its width.
// [any thread]: threads may fill or copy into disjoint areas of one image.

#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"

namespace plugkit
{

// Every pixel of `box` (clipped to the image) set to `value`.
template <class T> void fillBox(ImageRef<T> image, const Box& box, T value);

// Row-by-row byte copy of `box` of `source` to the same box of `destination` moved by
// `offset`; the box is clipped so that both ends stay inside their images. The two areas
// must not overlap in memory.
template <class T>
void copyBox(ImageRef<T> source, ImageRef<T> destination, const Box& box, Vector offset = {});

extern template void fillBox(ImageRef<RGBA>, const Box&, RGBA);
extern template void fillBox(ImageRef<L8>, const Box&, L8);
extern template void fillBox(ImageRef<L16>, const Box&, L16);
extern template void fillBox(ImageRef<RGBf>, const Box&, RGBf);
extern template void fillBox(ImageRef<RGBAf>, const Box&, RGBAf);
extern template void fillBox(ImageRef<Lf>, const Box&, Lf);
extern template void copyBox(ImageRef<RGBA>, ImageRef<RGBA>, const Box&, Vector);
extern template void copyBox(ImageRef<L8>, ImageRef<L8>, const Box&, Vector);
extern template void copyBox(ImageRef<L16>, ImageRef<L16>, const Box&, Vector);
extern template void copyBox(ImageRef<RGBf>, ImageRef<RGBf>, const Box&, Vector);
extern template void copyBox(ImageRef<RGBAf>, ImageRef<RGBAf>, const Box&, Vector);
extern template void copyBox(ImageRef<Lf>, ImageRef<Lf>, const Box&, Vector);

} // namespace plugkit
