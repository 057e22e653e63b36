#pragma once
// The resize grip's picture: three diagonal stripes in the bottom-right corner of a
// width x height box, growing toward the corner.

#include "plugkit/canvas/canvas.h"

namespace plugkit
{

// Adds the stripes to the canvas's current path as three closed polygons, in the grip's
// own coordinates:
//   (W, 0), (0, H), (W/5, H), (W, H/5);
//   (W, 2H/5), (2W/5, H), (3W/5, H), (W, 3H/5);
//   (W, 4H/5), (4W/5, H), (W, H).
// They do not overlap; the caller fills them (non-zero rule).
void traceGripStripes(Canvas& canvas, float width, float height);

} // namespace plugkit
