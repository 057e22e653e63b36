#pragma once
// Integer geometry of the GUI: Vector (a point) and Box (a half-open rectangle, y down).
// A box contains (x, y) when min.x <= x < max.x and min.y <= y < max.y. Every box in the
// system keeps max >= min; a box is empty when a max component equals its min component.

#include <algorithm>
#include <cstdint>

namespace plugkit
{

struct Vector
{
    int32_t x = 0, y = 0;

    friend bool operator==(const Vector&, const Vector&) = default;
    Vector operator+(Vector o) const { return {x + o.x, y + o.y}; }
    Vector operator-(Vector o) const { return {x - o.x, y - o.y}; }
    Vector operator-() const { return {-x, -y}; }
};

struct Box
{
    Vector min, max;

    static constexpr Box fromXYWH(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return Box{{x, y}, {x + w, y + h}};
    }

    friend bool operator==(const Box&, const Box&) = default;

    int32_t width() const { return max.x - min.x; }
    int32_t height() const { return max.y - min.y; }
    // Area in 64 bits: boxes of up to 2^31 pixels a side do not overflow.
    int64_t area() const { return int64_t(width()) * int64_t(height()); }
    bool empty() const { return min.x == max.x || min.y == max.y; }

    bool contains(int32_t x, int32_t y) const
    {
        return x >= min.x && x < max.x && y >= min.y && y < max.y;
    }
    // b lies inside this box (componentwise b.min >= min and b.max <= max).
    bool contains(const Box& b) const
    {
        return b.min.x >= min.x && b.min.y >= min.y && b.max.x <= max.x && b.max.y <= max.y;
    }

    Box translate(Vector v) const { return Box{min + v, max + v}; }

    // Intersection that never inverts: disjoint boxes give an empty box with max = min on
    // the separating axis. An empty operand is returned as it is (this box first).
    Box intersection(const Box& b) const
    {
        if (empty())
            return *this;
        if (b.empty())
            return b;
        Box r;
        r.min.x = std::max(min.x, b.min.x);
        r.min.y = std::max(min.y, b.min.y);
        r.max.x = std::max(std::min(max.x, b.max.x), r.min.x);
        r.max.y = std::max(std::min(max.y, b.max.y), r.min.y);
        return r;
    }

    bool intersects(const Box& b) const { return !intersection(b).empty(); }

    // Bounding box of both; an empty operand is ignored.
    Box expand(const Box& b) const
    {
        if (b.empty())
            return *this;
        if (empty())
            return b;
        return Box{{std::min(min.x, b.min.x), std::min(min.y, b.min.y)},
                   {std::max(max.x, b.max.x), std::max(max.y, b.max.y)}};
    }

    // Intersection with (0, 0, w, h).
    Box clip(int32_t w, int32_t h) const { return intersection(Box{{0, 0}, {w, h}}); }
};

} // namespace plugkit
