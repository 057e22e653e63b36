/*
 * Implements the four kinds of size constraint. Factories fill one kind's fields and leave the
 * rest at their unset defaults. The two size queries map a requested width and height to a valid
 * size by that kind's rule. Scales become pixels only through scaledLength, so every scale-based
 * kind rounds the same way. Helpers in the unnamed namespace treat a list as having at least one
 * entry and at most maxScales, and an unknown kind is fatal in every query.
 */
#include "plugkit/gui/sizeconstraints.h"

#include <algorithm>
#include <cmath>

#include "plugkit/core/fatal.h"

namespace plugkit
{

namespace
{

// Entries of a list that are taken into account: count clamped to the array; an empty list
// still offers its first entry.
int32_t usableCount(int32_t count)
{
    // For an empty list, scales[0] is still read and holds NaN from noScales, which scaledLength
    // turns into the default length.
    return std::clamp(count, 1, SizeConstraints::maxScales);
}

void copyScales(std::array<float, SizeConstraints::maxScales>& to, const float* from,
                int32_t count)
{
    // A negative count copies nothing; entries past count keep their NaN.
    for (int32_t i = 0; i < std::min(count, SizeConstraints::maxScales); ++i)
        to[size_t(i)] = from[i];
}

float clampRatio(float s, float lo, float hi)
{
    // Written with comparisons so that an unset (NaN) bound leaves s alone.
    if (s < lo)
        s = lo;
    if (s > hi)
        s = hi;
    return s;
}

int32_t clampLength(int32_t v, int32_t lo, int32_t hi)
{
    if (v < lo)
        v = lo;
    // If lo exceeds hi the second test wins: v = 5, lo = 10, hi = 8 becomes 10, then 8.
    if (v > hi)
        v = hi;
    return v;
}

float ratio(int32_t length, int32_t defaultLength)
{
    // With defaultLength 0, the IEEE quotient is infinite, or NaN when length is also 0.
    return float(length) / float(defaultLength);
}

// Per axis: the largest listed scale whose length fits in `given`, else the smallest scale.
int32_t largestFittingLength(const std::array<float, SizeConstraints::maxScales>& scales,
                             int32_t count, int32_t defaultLength, int32_t given)
{
    const int32_t n = usableCount(count);
    // scaledLength never returns a negative length, so best = -1 means nothing fitted yet.
    int32_t best = -1, smallest = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t length = SizeConstraints::scaledLength(defaultLength, scales[size_t(i)]);
        // Example: default 100, scales {1, 1.5, 2}, given 160 gives lengths 100, 150 and 200; 150
        // is the largest that fits.
        if (length <= given && length > best)
            best = length;
        if (i == 0 || length < smallest)
            smallest = length;
    }
    // When nothing fits (given 80 in the example above), the smallest length, 100, is returned
    // even though it exceeds given.
    return best >= 0 ? best : smallest;
}

// Index of the listed scale nearest to m (|s - m| in single precision), the first on ties.
int32_t nearestScale(const std::array<float, SizeConstraints::maxScales>& scales, int32_t count,
                     float m)
{
    const int32_t n = usableCount(count);
    int32_t best = 0;
    // A NaN entry after the first never compares smaller, so it is never chosen. If scales[0] or m
    // is NaN, nothing compares smaller and index 0 is returned.
    float bestDistance = std::fabs(scales[0] - m);
    for (int32_t i = 1; i < n; ++i)
    {
        const float distance = std::fabs(scales[size_t(i)] - m);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// [[noreturn]] lets the switch defaults in the bool queries end without a return value.
[[noreturn]] void badKind()
{
    fatalError("SizeConstraints of an unknown kind");
}

} // namespace

SizeConstraints SizeConstraints::continuousScale(int32_t defaultWidth, int32_t defaultHeight,
                                                 float minRatio, float maxRatio)
{
    SizeConstraints c;
    c.kind = sizeContinuousScale;
    c.defaultWidth = defaultWidth;
    c.defaultHeight = defaultHeight;
    c.minRatio = minRatio;
    c.maxRatio = maxRatio;
    return c;
}

SizeConstraints SizeConstraints::discreteScales(int32_t defaultWidth, int32_t defaultHeight,
                                                const float* scales, int32_t count)
{
    SizeConstraints c;
    c.kind = sizeDiscreteScales;
    c.defaultWidth = defaultWidth;
    c.defaultHeight = defaultHeight;
    // The count clamp and the copy limit agree, so countX equals the number of entries copied,
    // even for negative counts.
    c.countX = std::clamp(count, 0, maxScales);
    copyScales(c.scalesX, scales, count);
    return c;
}

SizeConstraints SizeConstraints::pixelRange(int32_t defaultWidth, int32_t defaultHeight,
                                            int32_t minWidth, int32_t minHeight,
                                            int32_t maxWidth, int32_t maxHeight)
{
    SizeConstraints c;
    c.kind = sizePixelRange;
    c.defaultWidth = defaultWidth;
    c.defaultHeight = defaultHeight;
    c.minWidth = minWidth;
    c.minHeight = minHeight;
    c.maxWidth = maxWidth;
    c.maxHeight = maxHeight;
    return c;
}

SizeConstraints SizeConstraints::discretePerAxis(int32_t defaultWidth, int32_t defaultHeight,
                                                 const float* scalesX, int32_t countX,
                                                 const float* scalesY, int32_t countY)
{
    SizeConstraints c;
    c.kind = sizeDiscretePerAxis;
    c.defaultWidth = defaultWidth;
    c.defaultHeight = defaultHeight;
    c.countX = std::clamp(countX, 0, maxScales);
    copyScales(c.scalesX, scalesX, countX);
    c.countY = std::clamp(countY, 0, maxScales);
    copyScales(c.scalesY, scalesY, countY);
    return c;
}

int32_t SizeConstraints::scaledLength(int32_t length, float s)
{
    if (std::isnan(s))
        return length;
    // Adding 0.5 then truncating rounds halves up for non-negative values: 100 x 1.5 + 0.5 = 150.5
    // gives 150, and 3 x 0.5 + 0.5 = 2.0 gives 2.
    const float v = float(length) * s + 0.5f;
    // 2^31 - 128 is the largest float below 2^31.
    if (!(v > 0.0f))
        return 0;
    if (v >= 2147483520.0f)
        return 2147483520;
    return int32_t(v);
}

void SizeConstraints::getMaxSmallerValidSize(int32_t& width, int32_t& height) const
{
    switch (kind)
    {
    case sizeDiscreteScales:
    {
        const int32_t n = usableCount(countX);
        int32_t chosen = 0;
        int64_t bestSlack = -1;
        for (int32_t i = 0; i < n; ++i)
        {
            const float s = scalesX[size_t(i)];
            const int32_t w = scaledLength(defaultWidth, s), h = scaledLength(defaultHeight, s);
            // Example: default 100x50, scales {1, 2}, request 250x90. 200x100 fails on height,
            // while 100x50 fits with slack 150 + 40 = 190, so 100x50 is chosen.
            if (w > width || h > height)
                continue;
            // 64-bit so that the sum of two differences near the 32-bit limits cannot overflow.
            const int64_t slack = int64_t(width) - w + int64_t(height) - h;
            if (bestSlack < 0 || slack < bestSlack)
            {
                chosen = i;
                bestSlack = slack;
            }
        }
        const float s = scalesX[size_t(chosen)];
        width = scaledLength(defaultWidth, s);
        height = scaledLength(defaultHeight, s);
        return;
    }
    case sizeContinuousScale:
    {
        // Example: default 200x100, request 300x120 gives ratios 1.5 and 1.2. The min, 1.2, yields
        // 240x120, inside the request.
        const float s = clampRatio(std::min(ratio(width, defaultWidth),
                                            ratio(height, defaultHeight)),
                                   minRatio, maxRatio);
        width = scaledLength(defaultWidth, s);
        height = scaledLength(defaultHeight, s);
        return;
    }
    case sizePixelRange:
        width = clampLength(width, minWidth, maxWidth);
        height = clampLength(height, minHeight, maxHeight);
        return;
    case sizeDiscretePerAxis:
        width = largestFittingLength(scalesX, countX, defaultWidth, width);
        height = largestFittingLength(scalesY, countY, defaultHeight, height);
        return;
    default:
        badKind();
    }
}

void SizeConstraints::getNearestValidSize(int32_t& width, int32_t& height) const
{
    switch (kind)
    {
    case sizeDiscreteScales:
    {
        // Example: default 100x100, request 150x110 gives a mean of 1.3. With scales {1, 1.5} the
        // distances are 0.3 and 0.2, so the result is 150x150.
        const float m = (ratio(height, defaultHeight) + ratio(width, defaultWidth)) / 2.0f;
        const float s = scalesX[size_t(nearestScale(scalesX, countX, m))];
        width = scaledLength(defaultWidth, s);
        height = scaledLength(defaultHeight, s);
        return;
    }
    case sizeContinuousScale:
    {
        // The mean is used, so one axis may end above the request: 100x100 default with a 150x110
        // request gives 130x130.
        const float s = clampRatio(
            (ratio(width, defaultWidth) + ratio(height, defaultHeight)) / 2.0f, minRatio,
            maxRatio);
        width = scaledLength(defaultWidth, s);
        height = scaledLength(defaultHeight, s);
        return;
    }
    case sizePixelRange:
        width = clampLength(width, minWidth, maxWidth);
        height = clampLength(height, minHeight, maxHeight);
        return;
    case sizeDiscretePerAxis:
    {
        const float sx = scalesX[size_t(nearestScale(scalesX, countX, ratio(width, defaultWidth)))];
        const float sy =
            scalesY[size_t(nearestScale(scalesY, countY, ratio(height, defaultHeight)))];
        width = scaledLength(defaultWidth, sx);
        height = scaledLength(defaultHeight, sy);
        return;
    }
    default:
        badKind();
    }
}

bool SizeConstraints::isResizeable() const
{
    switch (kind)
    {
    case sizeDiscreteScales:
        // A discrete list with at most one entry admits only one size.
        return countX > 1;
    case sizeDiscretePerAxis:
        return countX > 1 || countY > 1;
    case sizeContinuousScale:
    case sizePixelRange:
        return true;
    default:
        badKind();
    }
}

bool SizeConstraints::isResizeableHorizontally() const
{
    switch (kind)
    {
    case sizeContinuousScale:
    case sizeDiscreteScales:
        return true;
    case sizeDiscretePerAxis:
        return countX > 1;
    case sizePixelRange:
        // Equal bounds pin the width to a single value.
        return minWidth != maxWidth;
    default:
        badKind();
    }
}

bool SizeConstraints::isResizeableVertically() const
{
    switch (kind)
    {
    case sizeContinuousScale:
    case sizeDiscreteScales:
        return true;
    case sizeDiscretePerAxis:
        return countY > 1;
    case sizePixelRange:
        return minHeight != maxHeight;
    default:
        badKind();
    }
}

bool SizeConstraints::isAspectRatioPreserved() const
{
    switch (kind)
    {
    case sizeContinuousScale:
        return true;
    case sizeDiscreteScales:
        return countX > 1;
    case sizePixelRange:
    case sizeDiscretePerAxis:
        return false;
    default:
        badKind();
    }
}

} // namespace plugkit
