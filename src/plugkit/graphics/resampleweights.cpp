/*
 * Builds, for one axis, the taps each output pixel reads from the source: a first source index, a
 * count, and weights that sum to 1, stored in a slot of stride_ floats per output. Outputs are
 * centred on the scaled source grid, and the mksFilter kernel is widened when shrinking. Taps that
 * fall outside the picture are added onto the edge pixel, so every listed tap lies inside the
 * source.
 */
#include "plugkit/graphics/resampleweights.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "plugkit/core/memory.h"

namespace plugkit
{

namespace
{

double magicKernel(double t)
{
    if (t < 0.5) return 0.75 - t * t;
    if (t < 1.5) return 0.5 * (t - 1.5) * (t - 1.5);
    return 0.0;
}

// The pieces meet at 0.625 at t = 0.5 and at -0.125 at t = 1.5, and reach 0 at 2.5; the last piece
// is the negative lobe.
double magicKernelSharp(double t)
{
    if (t < 0.5) return 1.0625 - 1.75 * t * t;
    if (t < 1.5) return (4.0 * t * t - 11.0 * t + 7.0) / 4.0;
    if (t < 2.5) return -0.125 * (t - 2.5) * (t - 2.5);
    return 0.0;
}

// The source span an output centred at c reaches, clamped into the picture.
struct Span
{
    int64_t low, high; // unclamped kernel taps
    int32_t first, last;
};

Span spanOf(double centre, double radius, int32_t sourceSize)
{
    Span s;
    s.low = int64_t(std::ceil(centre - radius));
    s.high = int64_t(std::floor(centre + radius));
    s.first = int32_t(std::clamp<int64_t>(s.low, 0, sourceSize - 1));
    s.last = int32_t(std::clamp<int64_t>(s.high, 0, sourceSize - 1));
    return s;
}

} // namespace

double mksFilter(double x)
{
    const double t = std::fabs(x);
    return 0.86 * magicKernelSharp(t) + 0.14 * magicKernel(t);
}

ResampleWeights::ResampleWeights(int32_t sourceSize, int32_t destinationSize)
{
    if (sourceSize <= 0 || destinationSize <= 0) return;
    sourceSize_ = sourceSize;
    destinationSize_ = destinationSize;
    const size_t outputs = size_t(destinationSize);
    first_ = static_cast<int32_t*>(safeMalloc(outputs * sizeof(int32_t)));
    count_ = static_cast<int32_t*>(safeMalloc(outputs * sizeof(int32_t)));

    if (sourceSize == destinationSize)
    {
        stride_ = maxCount_ = 1;
        weights_ = static_cast<float*>(safeMalloc(outputs * sizeof(float)));
        for (int32_t i = 0; i < destinationSize; ++i)
        {
            first_[i] = i;
            count_[i] = 1;
            weights_[i] = 1.0f;
        }
        return;
    }

    // Example: 10 source pixels to 4 gives ratio 2.5 and scale 0.4, so the radius is 2.5 times the
    // support, and output 0 is centred at 0.5 x 2.5 - 0.5 = 0.75.
    const double ratio = double(sourceSize) / double(destinationSize);
    const double scale = std::min(1.0, 1.0 / ratio); // kernel widened when shrinking
    const double radius = kMksFilterSupport / scale;
    auto centreOf = [&](int32_t i) { return (double(i) + 0.5) * ratio - 0.5; };

    for (int32_t i = 0; i < destinationSize; ++i)
    {
        const Span s = spanOf(centreOf(i), radius, sourceSize);
        // The first pass finds the widest clamped span, which fixes stride_ so that every output
        // gets a slot of the same size.
        stride_ = std::max(stride_, s.last - s.first + 1);
    }
    size_t weightBytes;
    if (__builtin_mul_overflow(outputs * sizeof(float), size_t(stride_), &weightBytes))
        fatalOutOfMemory();
    weights_ = static_cast<float*>(safeMalloc(weightBytes));
    double* sums = static_cast<double*>(safeMalloc(size_t(stride_) * sizeof(double)));

    for (int32_t i = 0; i < destinationSize; ++i)
    {
        const double centre = centreOf(i);
        const Span s = spanOf(centre, radius, sourceSize);
        const int32_t n = s.last - s.first + 1;
        std::fill(sums, sums + n, 0.0);
        // Taps come from the unclamped range; one past an edge is added into the edge pixel's sum,
        // so the weights still cover the whole kernel while every index stays inside the picture.
        for (int64_t k = s.low; k <= s.high; ++k)
        {
            const int64_t clamped = std::clamp<int64_t>(k, 0, sourceSize - 1);
            // Distances are multiplied by scale, which stretches the kernel over 1 / scale source
            // pixels when shrinking.
            sums[clamped - s.first] += mksFilter((double(k) - centre) * scale);
        }
        int32_t from = 0, to = n; // trim exact zeros at both ends
        while (from < to && sums[from] == 0.0)
            ++from;
        while (to > from && sums[to - 1] == 0.0)
            --to;
        double total = 0.0;
        for (int32_t k = from; k < to; ++k)
            total += sums[k];

        float* w = weights_ + int64_t(i) * stride_;
        if (to == from || !(std::fabs(total) > 1e-12) || !std::isfinite(total))
        {
            // Cannot happen with this kernel (its centre lobe always dominates); nearest pixel.
            first_[i] = int32_t(std::clamp<int64_t>(std::llround(centre), 0, sourceSize - 1));
            count_[i] = 1;
            w[0] = 1.0f;
        }
        else
        {
            first_[i] = s.first + from;
            count_[i] = to - from;
            for (int32_t k = from; k < to; ++k)
                w[k - from] = float(sums[k] / total);
        }
        // maxCount_ bounds the taps of any output; the resizer sizes its row ring from it.
        maxCount_ = std::max(maxCount_, count_[i]);
    }
    std::free(sums);
}

ResampleWeights::~ResampleWeights()
{
    std::free(first_);
    std::free(count_);
    std::free(weights_);
}

} // namespace plugkit
