/*
 * Turns vertical mouse movement into a value clamped to 0..1. follow() records where the mouse
 * drove the value to an end, ignores positions beyond that point, and drops each crosspoint once
 * the value leaves that end.
 */
#include "plugkit/flatwidgets/knobdrag.h"

#include <limits>

namespace plugkit
{

float KnobDrag::proposed(float dy, float height, float sensitivity, bool fine) const
{
    const float k = fine ? 0.1f : 1.0f;
    return dragValue_ - (dy / height) * k * sensitivity;
}

bool KnobDrag::follow(float y, float n)
{
    // The infinite defaults mean no crosspoint is set, so no position is rejected.
    if (y > crosspointAtMin_ || y < crosspointAtMax_)
        return false;
    // n != n holds only for NaN.
    if (n != n)
        return false;
    if (n <= 0.0f && dragValue_ > 0.0f)
        crosspointAtMin_ = y;
    if (n >= 1.0f && dragValue_ < 1.0f)
        crosspointAtMax_ = y;
    const float c = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
    // Kept when c is 0, so a crosspoint set just above survives until the value rises again.
    if (c > 0.0f)
        crosspointAtMin_ = std::numeric_limits<float>::infinity();
    if (c < 1.0f)
        crosspointAtMax_ = -std::numeric_limits<float>::infinity();
    // An equal value reports no change.
    if (c == dragValue_)
        return false;
    dragValue_ = c;
    return true;
}

void KnobDrag::clearCrosspoints()
{
    crosspointAtMin_ = std::numeric_limits<float>::infinity();
    crosspointAtMax_ = -std::numeric_limits<float>::infinity();
}

} // namespace plugkit
