/*
 * Checks the sRGB transfer curves at known points and through round trips. It then checks that the
 * shared SRGBBytes table gives exactly the byte obtained by rounding the continuous curve: over a
 * dense sweep, at every step boundary found by bisection, and for out-of-range and NaN input.
 */
#include "plugkit/graphics/srgb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace plugkit;

namespace
{

int encodeWithTheCurve(double l)
{
    return std::clamp(int(linearToSRGB(std::clamp(l, 0.0, 1.0)) * 255.0 + 0.5), 0, 255);
}

} // namespace

TEST(SRGB, CurvesAtKnownPoints)
{
    EXPECT_DOUBLE_EQ(sRGBToLinear(0.0), 0.0);
    EXPECT_DOUBLE_EQ(sRGBToLinear(1.0), 1.0);
    EXPECT_DOUBLE_EQ(sRGBToLinear(0.04), 0.04 / 12.92); // linear segment
    EXPECT_NEAR(sRGBToLinear(0.5), 0.21404114048223255, 1e-15);
    EXPECT_DOUBLE_EQ(linearToSRGB(0.003), 0.003 * 12.92);
    EXPECT_NEAR(linearToSRGB(0.5), 0.7353569830524495, 1e-15);
    EXPECT_NEAR(linearToSRGB(1.0), 1.0, 1e-15);
    for (int c = 0; c < 256; ++c)
        EXPECT_NEAR(linearToSRGB(sRGBToLinear(c / 255.0)), c / 255.0, 1e-7) << c;
}

TEST(SRGB, ByteEncodingEqualsRoundingTheCurve)
{
    const SRGBBytes& bytes = SRGBBytes::shared();
    for (int c = 0; c < 256; ++c)
    {
        EXPECT_EQ(bytes.toLinear(uint8_t(c)), float(sRGBToLinear(c / 255.0)));
        EXPECT_EQ(bytes.fromLinear(bytes.toLinear(uint8_t(c))), c);
    }
    // A dense sweep, values around every step, and values outside 0..1.
    for (int i = 0; i <= 1 << 20; ++i)
    {
        const double l = i / double(1 << 20);
        ASSERT_EQ(bytes.fromLinear(l), encodeWithTheCurve(l)) << l;
        // The next double above each sweep value probes just past it, in case a byte boundary
        // falls there.
        const double nearStep = std::nextafter(l, 2.0);
        ASSERT_EQ(bytes.fromLinear(nearStep), encodeWithTheCurve(nearStep)) << nearStep;
    }
    for (int b = 1; b < 256; ++b)
    {
        // The last value below byte b and the first at it.
        double low = 0.0, high = 1.0;
        // Bisection narrows the gap until low and high are adjacent doubles. low is then the
        // largest input encoding below b, and high is the smallest input encoding to b.
        while (std::nextafter(low, 1.0) < high)
        {
            const double middle = low + (high - low) / 2;
            (encodeWithTheCurve(middle) >= b ? high : low) = middle;
        }
        EXPECT_EQ(bytes.fromLinear(low), b - 1);
        EXPECT_EQ(bytes.fromLinear(high), b);
    }
    EXPECT_EQ(bytes.fromLinear(-3.0), 0);
    EXPECT_EQ(bytes.fromLinear(7.0), 255);
    EXPECT_EQ(bytes.fromLinear(std::numeric_limits<double>::quiet_NaN()), 0);
}
