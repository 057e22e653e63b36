#pragma once
// The knob filmstrips: frameCount frames of one knob, frame f showing the value
// f / (frameCount - 1). Every knob turns through 270 degrees, from the lower left clockwise
// over the top to the lower right, so a centred knob points straight up at half way.
//   ring knobs (gain, red, mix): a band that fills clockwise from the lower left, around a
//     light cap with a dark pointer; frame 0 shows the empty band, the last frame the full
//     one, and the fill colour appears nowhere else;
//   disc knobs: a dark cap with a pointer inside a ring of scale ticks; the centred disc
//     marks the top (its zero) in red.

#include <cstdint>

#include "editor/layout.h"
#include "image.h"

namespace vellox::assetgen
{

// Pictures are drawn at this many times their size and then reduced.
inline constexpr int32_t kSupersample = 2;

// The pointer angle for value v in [0, 1], in radians, y down (clockwise on screen).
float knobAngle(float v);

// The colours a ring knob's band is drawn in: empty and filled.
struct RingColours
{
    plugkit::RGBA track;
    plugkit::RGBA fill;
};
RingColours ringColours(PictureId ring);

// Frame `frame` of the filmstrip `knob` (one of the five knob pictures), at its frame size,
// with transparent pixels carrying their nearest opaque colour.
Image drawKnobFrame(PictureId knob, int32_t frame);

// The whole filmstrip: every frame stacked, frame 0 at the top.
Image drawFilmstrip(PictureId knob);

} // namespace vellox::assetgen
