#pragma once
// Flattening of a cubic Bezier curve into lines by halving it until each piece is flat.

#include <cmath>

namespace plugkit
{

struct PointF
{
    float x = 0, y = 0;

    friend bool operator==(const PointF&, const PointF&) = default;
};

// Halving stops here whatever the flatness test says: 2^16 lines at most, so a curve whose
// test never succeeds (a NaN that slipped through, float underflow) still ends.
inline constexpr int kMaxCubicDepth = 16;

// The curve from p0 through the control points p1, p2 to p3 as lines: calls lineTo(point)
// for the end of every line, the last one being p3. A piece is flat when the distances of
// p1 and p2 from its chord add up to less than 1/sqrt(2) pixel:
//   |d|^2 / 2 > (|d x (p1 - p3)| + |d x (p2 - p3)|)^2,  d = p3 - p0.
// A curve whose four points coincide adds nothing.
template <class LineTo>
void flattenCubic(PointF p0, PointF p1, PointF p2, PointF p3, LineTo&& lineTo, int depth = 0)
{
    if (depth == 0 && p0 == p1 && p1 == p2 && p2 == p3) return;
    const float dx = p3.x - p0.x, dy = p3.y - p0.y;
    const float cross1 = std::fabs(dx * (p1.y - p3.y) - dy * (p1.x - p3.x));
    const float cross2 = std::fabs(dx * (p2.y - p3.y) - dy * (p2.x - p3.x));
    const float deviation = cross1 + cross2;
    if ((dx * dx + dy * dy) * 0.5f > deviation * deviation || depth >= kMaxCubicDepth)
    {
        lineTo(p3);
        return;
    }
    auto mid = [](PointF a, PointF b) { return PointF{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; };
    const PointF p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
    const PointF p012 = mid(p01, p12), p123 = mid(p12, p23);
    const PointF m = mid(p012, p123);
    flattenCubic(p0, p01, p012, m, lineTo, depth + 1);
    flattenCubic(m, p123, p23, p3, lineTo, depth + 1);
}

} // namespace plugkit
