#pragma once
// The 8-bit blend shared by every picture that is drawn over another: filmstrip frames and
// switch pictures (the source's own alpha is the weight), buffered elements (a separate L8
// mask is the weight) and anti-aliased fills (one colour at one weight).
//
// Each of the four components c (alpha included) of source s and destination d, weight a in
// 0..255, becomes floor((s x a + d x (255 - a)) / 255). The division is exact as
// (x x 32897) >> 23 for every x up to 255 x 255. Weight 0 leaves the destination as it was,
// weight 255 copies the source. The destination's alpha is blended like a colour, not
// composed with the usual "over" formula.
//
// All operations take a box in the images' shared coordinates and work on the part of it
// that lies inside every image involved. Rows are never read or written past their width,
// whatever the row alignment. [any thread]: threads may blend disjoint areas of one image.

#include <cstdint>

#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"

namespace plugkit
{

inline uint8_t blendComponent(uint32_t s, uint32_t d, uint32_t a)
{
    return uint8_t(((s * a + d * (255 - a)) * 32897u) >> 23);
}

inline RGBA blendPixel(RGBA s, RGBA d, uint32_t a)
{
    return RGBA{blendComponent(s.r, d.r, a), blendComponent(s.g, d.g, a),
                blendComponent(s.b, d.b, a), blendComponent(s.a, d.a, a)};
}

// Every pixel of `box`: destination = blend(source, destination, source alpha).
void alphaBlendOver(ImageRef<RGBA> source, ImageRef<RGBA> destination, const Box& box);

// Every pixel of `box`: destination = blend(source, destination, mask value).
void alphaBlendOver(ImageRef<RGBA> source, ImageRef<L8> mask, ImageRef<RGBA> destination,
                    const Box& box);

// Every pixel of `box`: destination = blend(colour, destination, weight).
void blendSolid(ImageRef<RGBA> destination, const Box& box, RGBA colour, uint8_t weight);

} // namespace plugkit
