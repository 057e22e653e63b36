#pragma once
// Groups of a draw list that may be drawn at the same time: consecutive elements whose
// positions do not overlap, so their pixels are disjoint and the list's order still holds
// wherever elements do overlap.

#include <cstddef>
#include <cstdint>

#include "plugkit/gui/uielement.h"

namespace plugkit
{

// The end (exclusive) of the group that begins at `start` (< count). An element with
// `aloneFlag` forms a group of its own; otherwise the group takes the following elements while
// the next one has no `aloneFlag` and overlaps no element already in the group.
size_t drawGroupEnd(UIElement* const* list, size_t count, size_t start, uint32_t aloneFlag);

} // namespace plugkit
