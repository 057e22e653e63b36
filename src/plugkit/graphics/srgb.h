#pragma once
// The sRGB transfer curves, exactly as the standard defines them, and their 8-bit forms for
// the picture resampler.

#include <cstdint>

namespace plugkit
{

// Encoded value (0..1) to linear light (0..1): c / 12.92 up to 0.04045, else
// ((c + 0.055) / 1.055)^2.4.
double sRGBToLinear(double c);

// Linear light (0..1) to the encoded value: 12.92 l up to 0.0031308, else 1.055 l^(1/2.4) - 0.055.
double linearToSRGB(double l);

// Both curves on bytes. Decoding is a table of the 256 byte values; encoding returns the byte
// that rounding 255 x linearToSRGB(l) half up gives, with l clamped to 0..1, found among the
// 255 linear values at which the byte steps (so no power is taken per pixel): a table over
// 4096 equal slices of 0..1 gives the byte at the start of each slice, and the few steps
// inside the slice are checked from there.
class SRGBBytes
{
public:
    // Built once, on first use, and never changed after: any thread may read it.
    static const SRGBBytes& shared();

    float toLinear(uint8_t c) const { return toLinear_[c]; }
    uint8_t fromLinear(double l) const;

private:
    SRGBBytes();

    float toLinear_[256];
    static constexpr int kSlices = 4096;

    // steps_[b - 1] is the least linear value that encodes to byte b or above, b = 1..255;
    // steps_[255] is above every value.
    double steps_[256];
    uint8_t sliceStart_[kSlices + 1];
};

} // namespace plugkit
