#pragma once
// SizeConstraints: which sizes the user interface may take. A plain record of 59 four-byte
// words, copied into the editor root at construction. Entries a kind does not use hold a quiet
// NaN (floats) or 0 (integers).
//
// A scale s gives the size (truncate(defaultWidth x s + 0.5), truncate(defaultHeight x s + 0.5)),
// computed in single precision.

#include <array>
#include <cstdint>
#include <limits>

namespace plugkit
{

enum SizeConstraintKind : int32_t
{
    sizeContinuousScale = 0, // any scale between minRatio and maxRatio, both axes alike
    sizeDiscreteScales = 1,  // one of countX scales of scalesX, both axes alike
    sizePixelRange = 2,      // any size between (minWidth, minHeight) and (maxWidth, maxHeight)
    sizeDiscretePerAxis = 3, // scalesX for the width, scalesY for the height, independently
};

struct SizeConstraints
{
    static constexpr int32_t maxScales = 24;
    static constexpr float noValue = std::numeric_limits<float>::quiet_NaN();
    static constexpr std::array<float, maxScales> noScales()
    {
        std::array<float, maxScales> a{};
        a.fill(noValue);
        return a;
    }

    int32_t kind = sizeContinuousScale;
    int32_t defaultWidth = 0;
    int32_t defaultHeight = 0;
    int32_t countX = 0;
    std::array<float, maxScales> scalesX = noScales();
    int32_t countY = 0;
    std::array<float, maxScales> scalesY = noScales();
    float minRatio = noValue;
    float maxRatio = noValue;
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;

    // The four kinds. Lists longer than maxScales are cut to maxScales.
    static SizeConstraints continuousScale(int32_t defaultWidth, int32_t defaultHeight,
                                           float minRatio, float maxRatio);
    static SizeConstraints discreteScales(int32_t defaultWidth, int32_t defaultHeight,
                                          const float* scales, int32_t count);
    static SizeConstraints pixelRange(int32_t defaultWidth, int32_t defaultHeight,
                                      int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                                      int32_t maxHeight);
    static SizeConstraints discretePerAxis(int32_t defaultWidth, int32_t defaultHeight,
                                           const float* scalesX, int32_t countX,
                                           const float* scalesY, int32_t countY);

    // The largest valid size that fits in (width, height), written back in place. Kind 1: the
    // listed scale whose size fits with the least slack (width + height difference), the first
    // on ties, or the first scale when none fits. Kind 0: min of the two axis ratios, clamped
    // to [minRatio, maxRatio]. Kind 2: each component clamped. Kind 3: per axis the largest
    // listed scale whose size fits, or the smallest listed scale when none does.
    void getMaxSmallerValidSize(int32_t& width, int32_t& height) const;

    // The valid size nearest to (width, height), written back in place. Kind 1: the listed
    // scale nearest to the mean of the two axis ratios, the first on ties. Kind 0: that mean
    // clamped. Kind 2: each component clamped. Kind 3: per axis the nearest listed scale.
    void getNearestValidSize(int32_t& width, int32_t& height) const;

    // The size of scale s on one axis of default length `length`. A NaN scale (an unset list
    // entry) gives the default length; the result is clamped to the non-negative 32-bit range.
    static int32_t scaledLength(int32_t length, float s);

    bool isResizeable() const;
    bool isResizeableHorizontally() const;
    bool isResizeableVertically() const;
    bool isAspectRatioPreserved() const;
};

static_assert(sizeof(SizeConstraints) == 59 * 4);

} // namespace plugkit
