/*
 * Tests tileAreas, which splits each input box into tiles no wider or taller than the given limits
 * and appends them to an output list. Tiles run row by row from the box's top-left corner, with
 * narrower or shorter tiles at the right and bottom ends. Further cases check tile counts for
 * several shapes, that the tiles cover each box exactly once, that existing output entries are
 * kept, that boxes near the int32 limit do not wrap, and that a zero tile width is fatal.
 */
#include "plugkit/gui/tileareas.h"

#include <gtest/gtest.h>

#include "boxsets.h"

using namespace plugkit;
using boxsets::box;

TEST(TileAreas, A130By70BoxGivesSixTilesRowByRow)
{
    Vec<Box> boxes, tiles;
    boxes.pushBack(box(10, 20, 140, 90));
    // A 130 x 70 box in 64-pixel tiles has columns starting at 10, 74 and 138 with widths 64, 64
    // and 2, and rows at 20 and 84 with heights 64 and 6.
    tileAreas(boxes, 64, 64, tiles);
    const std::vector<Box> expected = {
        box(10, 20, 74, 84),   box(74, 20, 138, 84),  box(138, 20, 140, 84), // last column 2 wide
        box(10, 84, 74, 90),   box(74, 84, 138, 90),  box(138, 84, 140, 90), // last row 6 high
    };
    EXPECT_EQ(boxsets::toStd(tiles), expected);
}

TEST(TileAreas, Shapes)
{
    struct Case
    {
        const char* what;
        Box in;
        int32_t maxW, maxH;
        size_t tiles;
    };
    // 65 x 65 splits 2 by 2 with one-pixel slivers, and 100 x 100 in 50 x 10 tiles gives 2 columns
    // by 10 rows.
    const Case cases[] = {
        {"exact multiple: no sliver tiles", box(0, 0, 128, 64), 64, 64, 2},
        {"smaller than a tile", box(5, 5, 8, 9), 64, 64, 1},
        {"one pixel over", box(0, 0, 65, 65), 64, 64, 4},
        {"empty box", box(7, 7, 7, 30), 64, 64, 0},
        {"non-square tiles", box(0, 0, 100, 100), 50, 10, 20},
    };
    for (const Case& c : cases)
    {
        Vec<Box> boxes, tiles;
        boxes.pushBack(c.in);
        tileAreas(boxes, c.maxW, c.maxH, tiles);
        EXPECT_EQ(tiles.length(), c.tiles) << c.what;
        for (const Box& t : tiles)
        {
            EXPECT_LE(t.width(), c.maxW) << c.what;
            EXPECT_LE(t.height(), c.maxH) << c.what;
        }
        if (!c.in.empty())
        {
            EXPECT_EQ(boxsets::checkDisjointCover({c.in}, boxsets::toStd(tiles), 200, 200), "")
                << c.what;
        }
    }
}

TEST(TileAreas, SeveralBoxesAppendInOrderAfterExistingTiles)
{
    Vec<Box> boxes, tiles;
    // The tile already in the list stays first, and the new tiles follow in input-box order.
    tiles.pushBack(box(0, 0, 1, 1));
    boxes.pushBack(box(0, 0, 70, 10));
    boxes.pushBack(box(100, 100, 110, 110));
    tileAreas(boxes, 64, 64, tiles);
    EXPECT_EQ(boxsets::toStd(tiles), (std::vector<Box>{box(0, 0, 1, 1), box(0, 0, 64, 10),
                                                       box(64, 0, 70, 10),
                                                       box(100, 100, 110, 110)}));
}

TEST(TileAreas, BoxNearTheCoordinateLimitDoesNotWrap)
{
    const int32_t top = 2147483647;
    Vec<Box> boxes, tiles;
    // This 100-wide box ends at INT32_MAX, so its tiles start at top - 100 and top - 36. The
    // second tile must end at top without its end overflowing.
    boxes.pushBack(box(top - 100, top - 10, top, top));
    tileAreas(boxes, 64, 64, tiles);
    ASSERT_EQ(tiles.length(), 2u);
    EXPECT_EQ(tiles[1], box(top - 36, top - 10, top, top));
}

TEST(TileAreasDeathTest, NonPositiveTileSizeIsFatal)
{
    Vec<Box> boxes, tiles;
    boxes.pushBack(box(0, 0, 10, 10));
    EXPECT_DEATH(tileAreas(boxes, 0, 64, tiles), "tileAreas");
}
