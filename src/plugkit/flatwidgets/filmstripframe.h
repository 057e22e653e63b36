#pragma once
// Which frame of a filmstrip shows a parameter's normalised value.

#include <cstdint>

namespace plugkit
{

// roundf((frameCount - 1) x normalized), with the product taken in double (normalized as the
// parameter gives it) and rounded once to float before roundf, so 0.145 of 101 frames is
// frame 15 and 0.265 frame 27 (halves round away from zero). The result always names a
// frame: values below 0 and NaN give 0, values above 1 the last frame. A strip of fewer than
// two frames always shows frame 0.
int32_t filmstripFrame(double normalized, int32_t frameCount);

} // namespace plugkit
