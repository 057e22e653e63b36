#pragma once
// Circular arcs as cubic Bezier curves.

#include <cmath>

#include "plugkit/canvas/cubicflatten.h"

namespace plugkit
{

// 2 pi as a float.
inline constexpr float kTwoPi = 6.2831855f;

// The angle an arc from startAngle to endAngle turns through: in [0, 2 pi] clockwise, in
// [-2 pi, 0] anticlockwise. A turn of a full circle or more is one full circle; less is
// taken modulo 2 pi in the arc's direction.
float arcSweep(float startAngle, float endAngle, bool anticlockwise);

// Cubic segments used for a sweep: none for 0, otherwise one per started quarter turn
// (a hundredth of a radian of slack keeps a full circle at four).
int arcSegmentCount(float sweep);

struct ArcCubic
{
    PointF control1, control2, end;
};

// The arc around (x, y) of radius r from startAngle through sweep as arcSegmentCount(sweep)
// cubics, each of angle sweep / n with its control points k = 4/3 tan(sweep / 4n) r along
// the tangents at its ends; calls segment(ArcCubic) for each. The arc starts at
// (x + r cos startAngle, y + r sin startAngle).
template <class Segment>
void forEachArcCubic(float x, float y, float r, float startAngle, float sweep, Segment&& segment)
{
    const int n = arcSegmentCount(sweep);
    if (n == 0) return;
    const float step = sweep / float(n);
    const float k = (4.0f / 3.0f) * std::tan(step / 4.0f) * r;
    float angle = startAngle;
    float c0 = std::cos(angle), s0 = std::sin(angle);
    for (int i = 1; i <= n; ++i)
    {
        angle = startAngle + step * float(i);
        const float c1 = std::cos(angle), s1 = std::sin(angle);
        ArcCubic cubic;
        cubic.control1 = {x + r * c0 - k * s0, y + r * s0 + k * c0};
        cubic.control2 = {x + r * c1 + k * s1, y + r * s1 - k * c1};
        cubic.end = {x + r * c1, y + r * s1};
        segment(cubic);
        c0 = c1;
        s0 = s1;
    }
}

} // namespace plugkit
