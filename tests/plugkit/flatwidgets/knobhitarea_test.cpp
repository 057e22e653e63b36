#include "plugkit/flatwidgets/knobhitarea.h"

#include <gtest/gtest.h>

using namespace plugkit;

namespace
{

struct HitCase
{
    int32_t width, height, x, y;
    bool inside;
};

TEST(KnobHitArea, InscribedCircleOfTheCentredSquare)
{
    const HitCase cases[] = {
        // Square knob: corners are outside the circle, the centre and edge midpoints inside.
        {80, 80, 0, 0, false},
        {80, 80, 79, 0, false},
        {80, 80, 0, 79, false},
        {80, 80, 79, 79, false},
        {80, 80, 40, 40, true},
        {80, 80, 39, 0, true},
        {80, 80, 0, 39, true},
        {80, 80, 79, 40, true},
        // Wider than tall: the square is x 20..80, centre (49.5, 29.5), radius 30.
        {100, 60, 20, 30, true},
        {100, 60, 19, 30, false},
        {100, 60, 79, 29, true},
        {100, 60, 80, 29, false},
        {100, 60, 5, 30, false},
        // Taller than wide: the square is y 20..80.
        {60, 100, 30, 20, true},
        {60, 100, 30, 19, false},
        {60, 100, 30, 99, false},
        // Odd difference: m = (61 - 40) / 2 = 10, square x 10..50, centre 29.5.
        {61, 40, 10, 20, true},
        {61, 40, 9, 20, false},
        // A knob without area answers nothing.
        {0, 0, 0, 0, false},
        {80, 0, 40, 0, false},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(KnobHitArea::forSize(c.width, c.height).contains(c.x, c.y), c.inside)
            << c.width << "x" << c.height << " at (" << c.x << ", " << c.y << ")";
}

TEST(KnobHitArea, CentreAndRadius)
{
    const KnobHitArea a = KnobHitArea::forSize(100, 60);
    EXPECT_FLOAT_EQ(a.centreX, 49.5f);
    EXPECT_FLOAT_EQ(a.centreY, 29.5f);
    EXPECT_FLOAT_EQ(a.radius, 30.0f);
}

} // namespace
