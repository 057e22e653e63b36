#pragma once
// The picture resampler's kernel and its per-axis weight tables.
//
// Kernel: mksFilter(x) = 0.86 x MKS(|x|) + 0.14 x MK(|x|), with
//   MK(t)  (Magic Kernel 2013):       0.75 - t^2 (t < 0.5), 0.5 (t - 1.5)^2 (t < 1.5), else 0;
//   MKS(t) (Magic Kernel Sharp 2013): 1.0625 - 1.75 t^2 (t < 0.5), (4t^2 - 11t + 7) / 4
//                                     (t < 1.5), -0.125 (t - 2.5)^2 (t < 2.5), else 0.
// It has a support radius of 3, negative lobes (so results overshoot near hard edges) and its
// samples at unit spacing sum to 1 at every phase.
//
// Mapping: destination pixel i of an axis of D pixels, resampled from S pixels, is centred at
// source position c = (i + 0.5) x S / D - 0.5. Upscaling samples the kernel at (k - c) for
// every source pixel k within the support; downscaling widens it by S / D (kernel evaluated at
// (k - c) x D / S, support 3 x S / D). Source indices outside 0..S-1 are clamped to the edge
// pixel, whose weight absorbs theirs, so an axis never reads outside its own picture. The
// weights of each destination pixel are normalised to sum to 1. An axis whose sizes are equal
// is passed through (one weight of 1 on the same pixel).

#include <cstdint>

namespace plugkit
{

inline constexpr double kMksFilterSupport = 3.0;

double mksFilter(double x);

// The weights of one axis for one (source size, destination size) pair, computed once and
// then shared by every row or column of a resampling. Destination pixel i reads the source
// pixels first(i) .. first(i) + count(i) - 1 with weights(i)[0 .. count(i) - 1]; leading and
// trailing weights that are exactly zero are left out. Sizes of 0 or less give an empty table.
class ResampleWeights
{
public:
    ResampleWeights(int32_t sourceSize, int32_t destinationSize);
    ResampleWeights(const ResampleWeights&) = delete;
    ResampleWeights& operator=(const ResampleWeights&) = delete;
    ~ResampleWeights();

    int32_t sourceSize() const { return sourceSize_; }
    int32_t destinationSize() const { return destinationSize_; }
    int32_t first(int32_t i) const { return first_[i]; }
    int32_t count(int32_t i) const { return count_[i]; }
    const float* weights(int32_t i) const { return weights_ + int64_t(i) * stride_; }
    // The largest count of any destination pixel.
    int32_t maxCount() const { return maxCount_; }

private:
    int32_t sourceSize_ = 0;
    int32_t destinationSize_ = 0;
    int32_t stride_ = 0;
    int32_t maxCount_ = 0;
    int32_t* first_ = nullptr;
    int32_t* count_ = nullptr;
    float* weights_ = nullptr;
};

} // namespace plugkit
