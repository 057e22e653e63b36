#include "plugkit/flatwidgets/filmstripframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plugkit;

namespace
{

struct FrameCase
{
    double normalized;
    int32_t frameCount;
    int32_t frame;
};

TEST(FilmstripFrame, ValuesToFrames)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const FrameCase cases[] = {
        {0.5, 101, 50},
        {1.0, 101, 100},
        {0.004, 101, 0},
        {0.0, 101, 0},
        // 100 x v rounds to x.5 in float and then away from zero; rounding the double
        // product directly would give 14 for 0.145.
        {0.265, 101, 27},
        {0.145, 101, 15},
        {0.525, 101, 53},
        {0.995, 101, 100},
        {0.5, 2, 1},
        {0.49, 2, 0},
        // Out of range and non-finite values still name a frame of the strip.
        {1.5, 101, 100},
        {1e300, 101, 100},
        {inf, 101, 100},
        {-0.3, 101, 0},
        {-inf, 101, 0},
        {nan, 101, 0},
        {-nan, 101, 0},
        // A one-frame strip has nothing to choose.
        {0.9, 1, 0},
        {0.9, 0, 0},
    };
    for (const FrameCase& c : cases)
        EXPECT_EQ(filmstripFrame(c.normalized, c.frameCount), c.frame)
            << "value " << c.normalized << ", " << c.frameCount << " frames";
}

} // namespace
