#include "plugkit/graphics/srgb.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plugkit
{

namespace
{

int encodeDirectly(double l)
{
    const double v = linearToSRGB(std::clamp(l, 0.0, 1.0)) * 255.0 + 0.5;
    return std::clamp(int(v), 0, 255);
}

} // namespace

double sRGBToLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double linearToSRGB(double l)
{
    return l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
}

const SRGBBytes& SRGBBytes::shared()
{
    static const SRGBBytes tables; // thread-safe initialisation
    return tables;
}

SRGBBytes::SRGBBytes()
{
    for (int c = 0; c < 256; ++c)
        toLinear_[c] = float(sRGBToLinear(c / 255.0));
    // Bisection down to adjacent doubles: encodeDirectly(low) < b <= encodeDirectly(high).
    for (int b = 1; b < 256; ++b)
    {
        double low = 0.0, high = 1.0;
        for (;;)
        {
            const double middle = low + (high - low) * 0.5;
            if (middle <= low || middle >= high) break;
            (encodeDirectly(middle) >= b ? high : low) = middle;
        }
        steps_[b - 1] = high;
    }
    steps_[255] = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= kSlices; ++i)
    {
        const double l = double(i) / kSlices;
        sliceStart_[i] = uint8_t(std::upper_bound(steps_, steps_ + 255, l) - steps_);
    }
}

uint8_t SRGBBytes::fromLinear(double l) const
{
    // The number of steps at or below l; a NaN is below them all.
    if (!(l >= steps_[0])) return 0;
    if (l >= 1.0) return 255;
    int b = sliceStart_[int(l * kSlices)]; // the slice's start is at or below l
    while (l >= steps_[b])
        ++b;
    return uint8_t(b);
}

} // namespace plugkit
