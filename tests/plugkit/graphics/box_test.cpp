/*
 * Checks the half-open integer Box: size and area, point and box containment with the max edge
 * excluded, emptiness when either side has zero length, intersection that clamps instead of
 * inverting, expand that skips empty operands, translation, clipping to an image size, and
 * building a box from a corner plus a size.
 */
#include "plugkit/graphics/box.h"

#include <gtest/gtest.h>

using namespace plugkit;

namespace
{

// Arguments are min x, min y, max x, max y, so box(2, 3, 5, 7) covers x 2 to 4 and y 3 to 6.
Box box(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return Box{{x0, y0}, {x1, y1}};
}

} // namespace

TEST(Box, HalfOpenContainmentAndEmptinessByEquality)
{
    const Box b = box(2, 3, 5, 7);
    EXPECT_EQ(b.width(), 3);
    EXPECT_EQ(b.height(), 4);
    EXPECT_EQ(b.area(), 12);
    EXPECT_TRUE(b.contains(2, 3));
    EXPECT_TRUE(b.contains(4, 6));
    EXPECT_FALSE(b.contains(5, 6)); // max is outside
    EXPECT_FALSE(b.contains(4, 7));
    EXPECT_FALSE(b.contains(1, 3));

    EXPECT_FALSE(b.empty());
    // Zero width (x from 4 to 4) makes a box empty however tall it is, and zero height does the
    // same.
    EXPECT_TRUE(box(4, 1, 4, 9).empty());
    EXPECT_TRUE(box(1, 4, 9, 4).empty());
    EXPECT_FALSE(box(4, 4, 4, 4).contains(4, 4));
}

TEST(Box, IntersectionNeverInverts)
{
    struct Case
    {
        const char* what;
        Box a, b, expected;
    };
    // Disjoint operands give a zero-area box at the larger mins. For (0,0,5,5) and (10,20,30,40)
    // the mins are (10,20); the smaller maxes (5,30) and (5,40) lie below them and are raised to
    // (10,20).
    const Case cases[] = {
        {"overlapping", box(0, 0, 10, 10), box(5, 5, 15, 15), box(5, 5, 10, 10)},
        {"nested", box(0, 0, 10, 10), box(2, 3, 4, 5), box(2, 3, 4, 5)},
        {"touching at a vertical edge", box(0, 0, 10, 10), box(10, 0, 20, 10), box(10, 0, 10, 10)},
        {"touching at a horizontal edge", box(0, 0, 10, 10), box(0, 10, 10, 20),
         box(0, 10, 10, 10)},
        {"touching at a corner", box(0, 0, 10, 10), box(10, 10, 20, 20), box(10, 10, 10, 10)},
        {"far apart: max raised to min", box(0, 0, 5, 5), box(10, 20, 30, 40), box(10, 20, 10, 20)},
        {"far apart the other way", box(10, 20, 30, 40), box(0, 0, 5, 5), box(10, 20, 10, 20)},
        {"first empty is returned", box(3, 3, 3, 9), box(0, 0, 10, 10), box(3, 3, 3, 9)},
        {"second empty is returned", box(0, 0, 10, 10), box(50, 60, 50, 70), box(50, 60, 50, 70)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Box r = c.a.intersection(c.b);
        EXPECT_EQ(r, c.expected);
        EXPECT_GE(r.max.x, r.min.x);
        EXPECT_GE(r.max.y, r.min.y);
        // Touching boxes share only an edge, so their zero-area result means intersects() is false
        // for them.
        EXPECT_EQ(c.a.intersects(c.b), !c.expected.empty());
    }
}

TEST(Box, ExpandIgnoresEmptyOperands)
{
    EXPECT_EQ(box(0, 0, 2, 2).expand(box(5, 6, 7, 8)), box(0, 0, 7, 8));
    EXPECT_EQ(box(5, 6, 7, 8).expand(box(0, 0, 2, 2)), box(0, 0, 7, 8));
    // An empty box far away does not stretch the bounding box.
    EXPECT_EQ(box(0, 0, 2, 2).expand(box(100, 100, 100, 200)), box(0, 0, 2, 2));
    // A zero-height box on the left side is dropped too, so only the non-empty operand remains.
    EXPECT_EQ(box(100, 100, 200, 100).expand(box(0, 0, 2, 2)), box(0, 0, 2, 2));
}

TEST(Box, ContainsBoxTranslateAndClip)
{
    const Box outer = box(0, 0, 10, 10);
    EXPECT_TRUE(outer.contains(box(0, 0, 10, 10)));
    EXPECT_TRUE(outer.contains(box(3, 4, 5, 6)));
    EXPECT_FALSE(outer.contains(box(3, 4, 11, 6)));
    EXPECT_FALSE(outer.contains(box(-1, 4, 5, 6)));

    EXPECT_EQ(box(1, 2, 3, 4).translate({10, -2}), box(11, 0, 13, 2));
    EXPECT_EQ(box(-5, -5, 5, 5).clip(3, 4), box(0, 0, 3, 4));
    // The max x is not clipped below the min x of 7, so the result keeps zero width and does not
    // invert.
    EXPECT_EQ(box(7, 1, 9, 2).clip(3, 4), box(7, 1, 7, 2)); // right of the image: empty
    EXPECT_TRUE(box(7, 1, 9, 2).clip(3, 4).empty());
    EXPECT_EQ(Box::fromXYWH(2, 3, 4, 5), box(2, 3, 6, 8));
}
