#include "plugkit/flatwidgets/windowresizer.h"

#include <gtest/gtest.h>

#include "plugkit/core/memory.h"
#include "plugkit/graphics/fillcopy.h"
#include "widgetbench.h"

using namespace plugkit;
using namespace flatwidgetstest;

namespace
{

const RGBA kBackdrop{10, 20, 30, 255};

// A 20 x 20 grip in the corner of a 1200 x 632 editor whose valid sizes are 780 x 411,
// 1200 x 632 and 1500 x 790.
class GripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grip = mallocNew<UIWindowResizer>(&context);
        grip->setPosition(Box::fromXYWH(1180, 612, 20, 20));
    }
    void TearDown() override { destroyFree(grip); }

    bool press() { return grip->mouseClick(1190, 622, MouseButton::left, false, noKeys()); }
    void drag(int32_t dx, int32_t dy) { grip->mouseMove(1190, 622, dx, dy, noKeys(), false); }
    // Runs the animation for `seconds` in 60 Hz ticks.
    void animate(double seconds)
    {
        for (int i = 0; i < int(seconds * 60.0 + 0.5); ++i)
        {
            time += 1.0 / 60.0;
            grip->animate(1.0 / 60.0, time);
        }
    }
    void draw(OwnedImage<RGBA>& target, const Box& dirty)
    {
        target.size(20, 20);
        fillBox(target.toRef(), target.toRef().bounds(), kBackdrop);
        grip->onDrawRaw(target.toRef(), boxes({dirty}));
    }

    FakeRoot root;
    UIContext context{&root};
    UIWindowResizer* grip = nullptr;
    double time = 0.0;
};

TEST_F(GripTest, RequestsTheNearestSizeToTheSizeAtTheClickPlusTheMovement)
{
    ASSERT_TRUE(press());
    EXPECT_EQ(grip->sizeAtClick, (Vector{1200, 632}));
    drag(100, 50); // 1300 x 682: nearest is still 1200 x 632
    drag(150, 80); // 1450 x 762: 1500 x 790, which the host takes
    EXPECT_EQ(root.userSize, (Vector{1500, 790}));
    // From the size at the click, 1320 x 692 is nearest to 1200 x 632; from the size the
    // editor has now it would have stayed 1500 x 790.
    drag(-130, -70);
    const std::vector<Vector> expected{{1200, 632}, {1500, 790}, {1200, 632}};
    EXPECT_EQ(root.requests, expected);
    EXPECT_EQ(grip->dragTotal, (Vector{120, 60}));
    context.stopDrag();
    // A new click starts again from the size the editor has then.
    ASSERT_TRUE(press());
    EXPECT_EQ(grip->dragTotal, (Vector{0, 0}));
    context.stopDrag();
}

TEST_F(GripTest, RefusedSizeShowsTheErrorColourForItsDuration)
{
    root.acceptResize = false;
    ASSERT_TRUE(press());
    EXPECT_EQ(grip->currentColor(), grip->dragColor);
    drag(400, 200);
    EXPECT_EQ(grip->currentColor(), grip->errorColor);
    EXPECT_FLOAT_EQ(grip->errorTimeLeft, 1.2f);
    context.stopDrag();
    animate(1.15);
    EXPECT_EQ(grip->currentColor(), grip->errorColor);
    // The countdown redraws the grip on every tick.
    Vec<Box> pulled;
    context.dirtyListRaw().pullAllRectangles(pulled);
    pulled.clearContents();
    animate(1.0 / 60.0);
    context.dirtyListRaw().pullAllRectangles(pulled);
    ASSERT_EQ(pulled.length(), 1u);
    EXPECT_EQ(pulled[0], grip->position());
    animate(0.1);
    EXPECT_EQ(grip->errorTimeLeft, 0.0f);
    EXPECT_EQ(grip->currentColor(), grip->hoverColor);
    // At rest nothing is marked any more.
    context.dirtyListRaw().pullAllRectangles(pulled);
    pulled.clearContents();
    animate(0.5);
    context.dirtyListRaw().pullAllRectangles(pulled);
    EXPECT_EQ(pulled.length(), 0u);
}

TEST_F(GripTest, ColourFollowsHoverAndDrag)
{
    EXPECT_EQ(grip->currentColor(), grip->idleColor);
    grip->mouseMove(1185, 615, 0, 0, noKeys(), false);
    EXPECT_EQ(grip->currentColor(), grip->hoverColor);
    ASSERT_TRUE(press());
    EXPECT_EQ(grip->currentColor(), grip->dragColor);
    context.stopDrag();
    context.clearMouseOver();
    EXPECT_EQ(grip->currentColor(), grip->idleColor);
    // The editor may choose its own colours.
    grip->idleColor = RGBA{1, 2, 3, 4};
    EXPECT_EQ(grip->currentColor(), (RGBA{1, 2, 3, 4}));
    EXPECT_EQ(grip->cursorWhenMouseOver(), MouseCursor::resizeCorner);
    EXPECT_EQ(grip->cursorWhenDragged(), MouseCursor::resizeCorner);
}

TEST_F(GripTest, SingleValidSizeMakesTheGripInert)
{
    root.validSizes = {{1200, 632}};
    EXPECT_FALSE(press());
    EXPECT_EQ(context.dragged(), nullptr);
    EXPECT_FALSE(grip->contains(10, 10));
    EXPECT_TRUE(root.requests.empty());
    root.validSizes = {{1200, 632}, {1500, 790}};
    EXPECT_TRUE(grip->contains(10, 10));
    EXPECT_FALSE(grip->contains(20, 10));
    EXPECT_FALSE(grip->contains(-1, 10));
}

TEST_F(GripTest, DrawsThreeStripesTowardTheCorner)
{
    OwnedImage<RGBA> all, top;
    draw(all, Box::fromXYWH(0, 0, 20, 20));
    // Pixels whose squares lie wholly inside a stripe or a gap (x + y over the square).
    const RGBA stripe = all.at(9, 11); // 20..22: first stripe
    EXPECT_NE(stripe, kBackdrop);
    EXPECT_EQ(all.at(14, 14), stripe); // 28..30: second
    EXPECT_EQ(all.at(19, 19), stripe); // 38..40: third
    EXPECT_EQ(all.at(0, 0), kBackdrop);
    EXPECT_EQ(all.at(12, 13), kBackdrop); // 25..27: gap
    EXPECT_EQ(all.at(16, 17), kBackdrop); // 33..35: gap
    EXPECT_EQ(all.at(2, 19), stripe);     // 21..23
    // Only inside the dirty rectangle.
    draw(top, Box::fromXYWH(0, 0, 20, 10));
    EXPECT_EQ(top.at(15, 5), stripe);
    EXPECT_EQ(top.at(14, 14), kBackdrop);
    EXPECT_EQ(top.at(19, 19), kBackdrop);
}

} // namespace
