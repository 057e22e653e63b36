#pragma once
// How a filled path's winding numbers become coverage, and how the filled colour combines
// with the pixels already there.

#include <cstdint>

namespace plugkit
{

enum WindingRule : int32_t
{
    windingNonZero = 0, // inside where the winding number is not 0
    windingEvenOdd = 1, // inside where the winding number is odd
};

enum CompositeOp : int32_t
{
    compositeSourceOver = 0, // the fill is blended straight into the target
    compositeAdd = 1,        // target + fill, saturating
    compositeSubtract = 2,   // target - fill, floored at 0
    compositeLighten = 3,    // the larger of fill and target where the fill covers
    compositeDarken = 4,     // the smaller of fill and target where the fill covers
};

} // namespace plugkit
