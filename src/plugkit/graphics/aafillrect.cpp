#include "plugkit/graphics/aafillrect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/fillcopy.h"

namespace plugkit
{

namespace
{

// The pixels a [low, high] interval covers along one axis of `size` pixels: the first and last
// index with their coverage, all indices between covered fully.
struct Coverage
{
    int32_t first = 0, last = 0;
    float firstCoverage = 0, lastCoverage = 0;
};

Coverage coverageOf(float low, float high, int32_t size)
{
    // Ends beyond the picture are pulled to one pixel outside it: every pixel inside keeps its
    // role (first, last or between) and the integer conversions below cannot overflow.
    low = std::clamp(low, -1.0f, float(size));
    high = std::clamp(high, -1.0f, float(size));
    Coverage c;
    const float lowFloor = std::floor(low), highFloor = std::floor(high);
    c.first = int32_t(lowFloor);
    c.last = int32_t(highFloor);
    if (c.first == c.last)
    {
        // Both edges in one pixel: it is covered by the distance between them.
        c.firstCoverage = c.lastCoverage = high - low;
    }
    else
    {
        c.firstCoverage = lowFloor + 1.0f - low;
        c.lastCoverage = high - highFloor;
    }
    return c;
}

uint8_t weightOf(float columnCoverage, float rowCoverage, float globalAlpha)
{
    return uint8_t(int32_t(columnCoverage * rowCoverage * globalAlpha * 255.0f + 0.5f));
}

void applyWeight(ImageRef<RGBA> image, const Box& box, RGBA colour, uint8_t weight)
{
    const Box b = box.clip(image.width, image.height);
    if (b.empty() || weight == 0) return;
    if (weight == 255)
        fillBox(image, b, colour);
    else
        blendSolid(image, b, colour, weight);
}

// Rows rowFirst..rowLast (inclusive) share one row coverage.
void fillBand(ImageRef<RGBA> image, const Coverage& columns, int32_t rowFirst, int32_t rowLast,
              float rowCoverage, RGBA colour, float globalAlpha)
{
    if (rowLast < rowFirst) return;
    const Vector rows{rowFirst, rowLast + 1};
    auto columnBox = [&](int32_t first, int32_t last) {
        return Box{{first, rows.x}, {last + 1, rows.y}};
    };
    applyWeight(image, columnBox(columns.first, columns.first), colour,
                weightOf(columns.firstCoverage, rowCoverage, globalAlpha));
    if (columns.last == columns.first) return;
    applyWeight(image, columnBox(columns.first + 1, columns.last - 1), colour,
                weightOf(1.0f, rowCoverage, globalAlpha));
    applyWeight(image, columnBox(columns.last, columns.last), colour,
                weightOf(columns.lastCoverage, rowCoverage, globalAlpha));
}

} // namespace

void aaFillRectFloat(ImageRef<RGBA> image, float x1, float y1, float x2, float y2, RGBA colour,
                     float globalAlpha)
{
    if (image.empty()) return;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    if (!(globalAlpha > 0.0f)) // also a NaN
        return;
    globalAlpha = std::min(globalAlpha, 1.0f);
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);

    const Coverage columns = coverageOf(x1, x2, image.width);
    const Coverage rows = coverageOf(y1, y2, image.height);
    fillBand(image, columns, rows.first, rows.first, rows.firstCoverage, colour, globalAlpha);
    if (rows.last == rows.first) return;
    fillBand(image, columns, rows.first + 1, rows.last - 1, 1.0f, colour, globalAlpha);
    fillBand(image, columns, rows.last, rows.last, rows.lastCoverage, colour, globalAlpha);
}

} // namespace plugkit
