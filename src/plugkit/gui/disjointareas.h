#pragma once
// Making a set of boxes disjoint. Every pixel drawn in a frame is drawn once, so the dirty areas
// are cut into boxes that cover exactly the same union without overlapping.

#include <cstdint>

#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"

namespace plugkit
{

// Appends to `out` the parts of `outer` that lie outside `inner` (a non-empty box inside
// `outer`), in this order and only where non-empty: the band above inner, the piece to its
// left, the piece to its right, the band below. The pieces are disjoint and cover outer - inner.
void appendPartsOutside(const Box& outer, const Box& inner, Vec<Box>& out);

// How many boxes appendPartsOutside(outer, inner, ...) appends (0 to 4).
int32_t countPartsOutside(const Box& outer, const Box& inner);

// Appends to `result` disjoint, non-empty boxes covering exactly the union of `boxes`.
// `boxes` is the work list: boxes contained in an earlier box are removed from it (the last
// box moves into their place) and the pieces of split boxes are appended to it.
void removeOverlappingAreas(Vec<Box>& boxes, Vec<Box>& result);

} // namespace plugkit
