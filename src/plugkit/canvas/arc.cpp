#include "plugkit/canvas/arc.h"

namespace plugkit
{

namespace
{

// IEEE remainder by 2 pi: the result lies in [-pi, pi].
float normalizePhase(float angle)
{
    return std::remainder(angle, kTwoPi);
}

} // namespace

float arcSweep(float startAngle, float endAngle, bool anticlockwise)
{
    float sweep = endAngle - startAngle;
    if (!anticlockwise)
    {
        if (sweep >= kTwoPi) return kTwoPi;
        sweep = normalizePhase(sweep);
        return sweep < 0.0f ? sweep + kTwoPi : sweep;
    }
    if (sweep <= -kTwoPi) return -kTwoPi;
    sweep = normalizePhase(sweep);
    return sweep > 0.0f ? sweep - kTwoPi : sweep;
}

int arcSegmentCount(float sweep)
{
    // Also 0 for a sweep that is not a number: callers refuse those before.
    if (!(sweep != 0.0f) || !std::isfinite(sweep)) return 0;
    const float quarter = kTwoPi / 4.0f;
    const float turn = std::fmin(std::fabs(sweep), kTwoPi);
    const int n = int(std::ceil((turn - 0.01f) / quarter));
    return n < 1 ? 1 : n;
}

} // namespace plugkit
