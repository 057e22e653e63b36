#pragma once
// The contract between the rasteriser and the fills. For every pixel row the path touches the
// rasteriser calls the blit function with:
//   row      the row's pixels, row[x] being column x;
//   cells    the row's coverage deltas, cells[x] for column x: the running sum from the left
//            is the signed coverage of each pixel, 32768 per layer of path covering it fully;
//   touched  one bit per group of 4 columns (bit g & 63 of word g >> 6 for columns 4g to
//            4g + 3): groups whose cells may be non-zero;
//   x0, x1   the pixels to write, columns x0 to x1 - 1; cells up to and including x1 can be
//            non-zero.
// The blit turns the deltas into coverage by a running sum from the left, writes the pixels
// and sets every cell it consumed back to 0. It leaves the touched bits to the rasteriser.

#include <cstdint>

#include "plugkit/graphics/color.h"

namespace plugkit
{

using BlitFunction = void (*)(const void* userData, RGBA* row, int32_t* cells,
                              const uint64_t* touched, int32_t x0, int32_t x1);

struct Blitter
{
    const void* userData = nullptr;
    BlitFunction function = nullptr;
};

// Coverage of one layer of path over a whole pixel: 256 sub-rows of 128.
inline constexpr int32_t kFullCoverage = 32768;

} // namespace plugkit
