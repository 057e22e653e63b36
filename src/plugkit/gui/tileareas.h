#pragma once
// Cutting areas into tiles of bounded size: the compositor works on 64 x 64 tiles so that its
// per-thread scratch pictures stay small.

#include <cstdint>

#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"

namespace plugkit
{

// Appends the tiles of every box to `tiles`: for a box of w x h, ceil(h / maxHeight) rows of
// ceil(w / maxWidth) tiles, row by row, left to right; the last column and row take what is
// left over. Empty boxes give no tiles. maxWidth and maxHeight must be positive (fatal if not).
void tileAreas(const Vec<Box>& boxes, int32_t maxWidth, int32_t maxHeight, Vec<Box>& tiles);

} // namespace plugkit
