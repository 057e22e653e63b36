#pragma once
// Mipmap<T>: a stack of OwnedImage levels of one pixel record. Level 0 has the full size and
// level k has (width >> k, height >> k). The lighting layer keeps three: the diffuse map
// (RGBA), the material map (RGBA) and the depth map (L16).
//
// The level generators below rebuild, in the next level, only the part that lies under an
// area of the previous level that changed, and return that part so that the call for the
// level after can follow: area = generateLevelBoxRGBA(level(k), level(k + 1), area).

#include <cstdint>

#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"
#include "plugkit/graphics/imageref.h"
#include "plugkit/graphics/ownedimage.h"

namespace plugkit
{

template <class T> class Mipmap
{
public:
    Mipmap() = default;
    Mipmap(const Mipmap&) = delete;
    Mipmap& operator=(const Mipmap&) = delete;
    ~Mipmap();

    // Sizes the stack for a level-0 picture of width x height. The number of levels is how
    // many times both dimensions can be halved without reaching 0, counting the full size,
    // capped at maxLevel + 1. Missing levels are created; every level k, old or new, is sized
    // to (width >> k, height >> k) with border 0 and alignment 1 (the caller may re-size level
    // 0 with a border afterwards). The level count never decreases: levels beyond what the
    // new size supports stay in the stack at their shifted size (0 wide or high when a
    // dimension ran out), so the generators find nothing to do there.
    void size(int32_t maxLevel, int32_t width, int32_t height);

    int32_t numLevels() const { return int32_t(levels_.length()); }
    OwnedImage<T>& level(int32_t k) const { return *levels_[size_t(k)]; }

    // How many levels sizing (maxLevel, width, height) asks for (before the never-decrease rule).
    static int32_t levelCountFor(int32_t maxLevel, int32_t width, int32_t height);

private:
    Vec<OwnedImage<T>*> levels_;
};

extern template class Mipmap<RGBA>;
extern template class Mipmap<L16>;

// The area of the next level below `area` of a level: the box halved, min rounded down and max
// rounded up, so that every next-level pixel whose 2 x 2 block touches the area is included.
Box mipAreaBelow(const Box& area);

// Level generators. `area` is in the coordinates of `previous`; it is clipped to the picture,
// and the rebuilt part of `next` (clipped to `next`) is returned. `next` is expected to be
// (previous.width >> 1, previous.height >> 1), as Mipmap sizes it; a smaller `next` is only
// written inside its bounds.

// Level 1 of the diffuse map: each pixel is the mean of its 2 x 2 block with the colours
// weighted by their alpha (coverage), stored premultiplied: colour = sum(c x a) / (4 x 255),
// alpha = sum(a) / 4, both rounded to nearest.
Box generateLevelBoxAlphaCovIntoPremulRGBA(ImageRef<RGBA> previous, ImageRef<RGBA> next,
                                           const Box& area);

// Mean of each 2 x 2 block, every component alike, rounded to nearest.
Box generateLevelBoxRGBA(ImageRef<RGBA> previous, ImageRef<RGBA> next, const Box& area);

// Smoother 4 x 4 kernel: the separable binomial (1, 3, 3, 1) / 8 centred on each 2 x 2 block,
// reads clamped at the picture's edges, rounded to nearest. Because it reaches one pixel past
// the block, it rebuilds one next-level pixel more on every side of mipAreaBelow(area).
Box generateLevelCubicRGBA(ImageRef<RGBA> previous, ImageRef<RGBA> next, const Box& area);

// Depth levels: mean of each 2 x 2 block, rounded to nearest.
Box generateLevelBoxL16(ImageRef<L16> previous, ImageRef<L16> next, const Box& area);

} // namespace plugkit
