/*
 * Checks FrameRectangles, which pulls a raw and a lighting (PBR) dirty list and derives each
 * frame's lists. Lighting boxes are grown by a margin and clipped to the user interface, then made
 * into disjoint composite areas and tiles. The raw redraw set is the disjoint union of both
 * layers, and display lists are moved into the window's user area. The fixture always pulls before
 * recomputing, and endFrame then clears only the pulled lists.
 */
#include "plugkit/gui/framerectangles.h"

#include <gtest/gtest.h>

#include "boxsets.h"

using namespace plugkit;
using boxsets::box;
using boxsets::toStd;

namespace
{

// A 100 x 80 user interface shown at (10, 5) of a larger window.
struct FrameRects : ::testing::Test
{
    DirtyRectList rawList, pbrList;
    FrameRectangles frame;
    const Box userArea = box(10, 5, 110, 85);

    // The interface size is fixed at 100 x 80; area is where it sits in the window and defaults to
    // userArea.
    void recompute(int32_t margin, Box area = box(10, 5, 110, 85))
    {
        frame.pullFrom(rawList, pbrList);
        frame.recomputeDerived(100, 80, margin, area);
    }
};

} // namespace

TEST_F(FrameRects, WithoutMarginALightingBoxIsCompositedCopiedAndShownOverItsOwnArea)
{
    pbrList.addRect(box(20, 30, 40, 50));
    recompute(0);
    const std::vector<Box> own = {box(20, 30, 40, 50)};
    EXPECT_EQ(toStd(frame.rectsPBR), own);
    EXPECT_EQ(toStd(frame.rectsPBRWithMargin), own);
    EXPECT_EQ(toStd(frame.rectsToComposite), own);
    EXPECT_EQ(toStd(frame.compositeTiles), own);
    EXPECT_EQ(toStd(frame.rectsToRedrawRaw), own);
    // Shown in the window, the box moves by the user area's origin (10, 5): (20,30,40,50) becomes
    // (30,35,50,55).
    EXPECT_EQ(toStd(frame.rectsToDisplayDisjoint), (std::vector<Box>{box(30, 35, 50, 55)}));
    EXPECT_EQ(frame.displayBounds(), box(30, 35, 50, 55));
}

TEST_F(FrameRects, MarginGrowsLightingBoxesInsideTheUserInterface)
{
    pbrList.addRect(box(2, 30, 40, 50));   // near the left edge
    pbrList.addRect(box(90, 75, 100, 80)); // in the bottom right corner
    recompute(5);
    EXPECT_EQ(toStd(frame.rectsPBR), (std::vector<Box>{box(2, 30, 40, 50), box(90, 75, 100, 80)}));
    // With margin 5, (2,30,40,50) grows to (-3,25,45,55) and is clipped at x=0. Likewise
    // (90,75,100,80) grows to (85,70,105,85) and is clipped to the 100 x 80 interface.
    EXPECT_EQ(toStd(frame.rectsPBRWithMargin),
              (std::vector<Box>{box(0, 25, 45, 55), box(85, 70, 100, 80)}));
}

TEST_F(FrameRects, NegativeMarginCountsAsNone)
{
    pbrList.addRect(box(20, 30, 22, 32));
    recompute(-10);
    EXPECT_EQ(toStd(frame.rectsPBRWithMargin), (std::vector<Box>{box(20, 30, 22, 32)}));
}

TEST_F(FrameRects, GrownBoxesThatOverlapAreCompositedOnce)
{
    pbrList.addRect(box(10, 10, 20, 20));
    pbrList.addRect(box(24, 10, 34, 20));
    // Margin 3 grows the boxes to x 7..23 and 21..37, so they overlap at x 21..23. Both grown
    // boxes are kept, but the composite list must cover their union once.
    recompute(3);
    EXPECT_EQ(frame.rectsPBRWithMargin.length(), 2u);
    EXPECT_EQ(boxsets::checkDisjointCover(toStd(frame.rectsPBRWithMargin),
                                          toStd(frame.rectsToComposite), 100, 80),
              "");
    EXPECT_EQ(boxsets::checkDisjointCover(toStd(frame.rectsToComposite),
                                          toStd(frame.compositeTiles), 100, 80),
              "");
}

TEST_F(FrameRects, RawRedrawIsTheDisjointUnionOfBothLayers)
{
    rawList.addRect(box(0, 0, 30, 30));
    rawList.addRect(box(-20, -20, 5, 5)); // partly outside the user interface
    rawList.addRect(box(200, 0, 300, 10)); // wholly outside
    pbrList.addRect(box(20, 20, 60, 60));
    recompute(4);
    // Clipped to the interface, the partly outside box lies within (0,0,30,30) and the wholly
    // outside one vanishes.
    EXPECT_EQ(boxsets::checkDisjointCover({box(0, 0, 30, 30)}, toStd(frame.rectsRaw), 100, 80), "");
    std::vector<Box> both = toStd(frame.rectsRaw);
    // The lighting box grown by margin 4 also needs a raw redraw.
    both.push_back(box(16, 16, 64, 64));
    EXPECT_EQ(boxsets::checkDisjointCover(both, toStd(frame.rectsToRedrawRaw), 100, 80), "");
    // The window shows the same pixels moved to the user area.
    std::vector<Box> moved;
    for (const Box& b : frame.rectsToRedrawRaw)
        moved.push_back(b.translate(userArea.min));
    EXPECT_EQ(boxsets::checkDisjointCover(moved, toStd(frame.rectsToDisplayDisjoint), 200, 200),
              "");
    // The union spans (0,0) to (64,64); moved by (10, 5) it gives these bounds.
    EXPECT_EQ(frame.displayBounds(), box(10, 5, 74, 69));
}

// A window smaller than the user interface shows only its top-left part.
TEST_F(FrameRects, DisplayListsStayInsideTheUserArea)
{
    rawList.addRect(box(50, 50, 100, 80));
    rawList.addRect(box(0, 0, 10, 10));
    // The 70 x 60 window cuts (50,50,100,80) down to (50,50,70,60).
    recompute(0, box(0, 0, 70, 60));
    EXPECT_EQ(toStd(frame.rectsToDisplay),
              (std::vector<Box>{box(50, 50, 70, 60), box(0, 0, 10, 10)}));
    frame.endFrame();

    rawList.addRect(box(80, 70, 100, 80)); // beyond the window: redrawn but not shown
    recompute(0, box(0, 0, 70, 60));
    // After endFrame only the new mark is redrawn, and it lies wholly outside the window, so
    // nothing is displayed.
    EXPECT_EQ(toStd(frame.rectsToRedrawRaw), (std::vector<Box>{box(80, 70, 100, 80)}));
    EXPECT_TRUE(frame.rectsToDisplay.empty());
    EXPECT_TRUE(frame.rectsToDisplayDisjoint.empty());
    EXPECT_TRUE(frame.displayBounds().empty());
}

TEST_F(FrameRects, EndFrameEmptiesOnlyThePulledLists)
{
    rawList.addRect(box(0, 0, 5, 5));
    pbrList.addRect(box(10, 10, 15, 15));
    recompute(0);
    frame.endFrame();
    EXPECT_TRUE(frame.rectsRaw.empty());
    EXPECT_TRUE(frame.rectsPBR.empty());
    // Derived lists keep their contents until the next recompute.
    EXPECT_FALSE(frame.rectsToDisplayDisjoint.empty());
    recompute(0);
    // With no new marks pulled, the recompute leaves every derived list empty.
    EXPECT_TRUE(frame.rectsToRedrawRaw.empty());
    EXPECT_TRUE(frame.rectsToDisplay.empty());
    EXPECT_TRUE(frame.displayBounds().empty());
}
