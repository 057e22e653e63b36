#pragma once
// The part of a knob that answers the mouse: the circle inscribed in the largest square
// centred in the knob's rectangle.

#include <cstdint>

namespace plugkit
{

struct KnobHitArea
{
    float centreX = 0, centreY = 0, radius = 0;

    // For a knob of width x height pixels. The square spans the full height, centred
    // horizontally at (width - height) / 2 (integer division), when the knob is wider than
    // tall, else the full width, centred vertically. Its centre is the middle of its pixels
    // ((left + right - 1) / 2, (top + bottom - 1) / 2), its radius half its side.
    static KnobHitArea forSize(int32_t width, int32_t height);

    // (x, y) relative to the knob: strictly closer to the centre than the radius.
    bool contains(int32_t x, int32_t y) const;
};

} // namespace plugkit
