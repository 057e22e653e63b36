#pragma once
// Helpers for tests of box sets: building Vecs, checking that boxes are disjoint and comparing
// the pixels two sets cover on a small grid.

#include <cstdint>
#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "plugkit/core/vec.h"
#include "plugkit/graphics/box.h"

namespace boxsets
{

using plugkit::Box;
using plugkit::Vec;

inline Box box(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return Box{{x0, y0}, {x1, y1}};
}

inline void fill(Vec<Box>& v, std::initializer_list<Box> boxes)
{
    v.clearContents();
    for (const Box& b : boxes)
        v.pushBack(b);
}

inline std::vector<Box> toStd(const Vec<Box>& v)
{
    return std::vector<Box>(v.begin(), v.end());
}

// How many boxes of the set cover each pixel of (0, 0, w, h), row by row.
inline std::vector<int> coverCounts(const std::vector<Box>& boxes, int32_t w, int32_t h)
{
    std::vector<int> counts(size_t(w) * size_t(h), 0);
    for (const Box& b : boxes)
        for (int32_t y = b.min.y; y < b.max.y; ++y)
            for (int32_t x = b.min.x; x < b.max.x; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h)
                    ++counts[size_t(y) * size_t(w) + size_t(x)];
    return counts;
}

// Empty when `result` is non-empty boxes, pairwise disjoint, inside (0, 0, w, h), covering
// exactly the pixels of `source`; otherwise a description of the first fault.
inline std::string checkDisjointCover(const std::vector<Box>& source,
                                      const std::vector<Box>& result, int32_t w, int32_t h)
{
    for (const Box& b : result)
        if (b.empty() || b.min.x < 0 || b.min.y < 0 || b.max.x > w || b.max.y > h)
            return "empty or outside box in result";
    const std::vector<int> want = coverCounts(source, w, h);
    const std::vector<int> got = coverCounts(result, w, h);
    for (size_t i = 0; i < want.size(); ++i)
    {
        const std::string at =
            " at (" + std::to_string(i % size_t(w)) + ", " + std::to_string(i / size_t(w)) + ")";
        if (got[i] > 1)
            return "pixel covered " + std::to_string(got[i]) + " times" + at;
        if ((want[i] > 0) != (got[i] > 0))
            return std::string(got[i] ? "pixel added" : "pixel lost") + at;
    }
    return "";
}

// Deterministic pseudo-random boxes inside (0, 0, w, h), some empty.
class BoxSource
{
public:
    explicit BoxSource(uint32_t seed) : state_(seed * 2654435761u + 1) {}

    uint32_t next(uint32_t bound)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ % bound;
    }

    Box nextBox(int32_t w, int32_t h, int32_t maxSide)
    {
        const int32_t x = int32_t(next(uint32_t(w)));
        const int32_t y = int32_t(next(uint32_t(h)));
        const int32_t bw = int32_t(next(uint32_t(maxSide + 1)));
        const int32_t bh = int32_t(next(uint32_t(maxSide + 1)));
        return box(x, y, std::min(w, x + bw), std::min(h, y + bh));
    }

private:
    uint32_t state_;
};

} // namespace boxsets

namespace plugkit
{
// Readable failure messages for boxes.
inline void PrintTo(const Box& b, std::ostream* os)
{
    *os << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}
} // namespace plugkit
