#pragma once
// The colour fill: blit functions that blend one RGBA colour by coverage, for the non-zero
// and the even-odd rule.
//
// Runs of groups that no edge touched have one coverage, the running sum at their start:
// they are skipped when (nearly) empty, stored as the colour when an opaque colour covers
// them fully, and otherwise blended with t = (m * alpha * 256) >> 16. Pixels in touched
// groups are blended one by one with w = (2 * coverage * alpha * 256) >> 16. Alpha is
// blended like the colour components.

#include "plugkit/canvas/blit.h"
#include "plugkit/graphics/color.h"

namespace plugkit
{

struct ColorBlit
{
    RGBA color;
};

void doBlit_ColorBlit_NonZero(const void* colorBlit, RGBA* row, int32_t* cells,
                              const uint64_t* touched, int32_t x0, int32_t x1);
void doBlit_ColorBlit_EvenOdd(const void* colorBlit, RGBA* row, int32_t* cells,
                              const uint64_t* touched, int32_t x0, int32_t x1);

} // namespace plugkit
