/*
 * Computes the inscribed hit circle from the knob's size and tests pixels by their Euclidean
 * distance to its centre.
 */
#include "plugkit/flatwidgets/knobhitarea.h"

#include <cmath>

namespace plugkit
{

KnobHitArea KnobHitArea::forSize(int32_t width, int32_t height)
{
    int32_t left, top, right, bottom;
    if (width > height)
    {
        // An odd difference rounds down: 41 x 30 gives m = 5, so the square sits one pixel nearer
        // the left.
        const int32_t m = (width - height) / 2;
        left = m;
        right = m + height;
        top = 0;
        bottom = height;
    }
    else
    {
        const int32_t m = (height - width) / 2;
        left = 0;
        right = width;
        top = m;
        bottom = m + width;
    }
    KnobHitArea area;
    // For 40 x 30: m = 5, the square spans 5..35 by 0..30, the centre is (19.5, 14.5) and the
    // radius is 15.
    area.centreX = static_cast<float>(left + right - 1) / 2.0f;
    area.centreY = static_cast<float>(top + bottom - 1) / 2.0f;
    area.radius = static_cast<float>(right - left) / 2.0f;
    return area;
}

bool KnobHitArea::contains(int32_t x, int32_t y) const
{
    const float dx = static_cast<float>(x) - centreX;
    const float dy = static_cast<float>(y) - centreY;
    return std::sqrt(dx * dx + dy * dy) < radius;
}

} // namespace plugkit
