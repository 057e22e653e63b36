/*
 * Tests a switch widget that draws one of two pictures for a boolean parameter, toggling on a left
 * click, setting the default on an Alt click, and re-arming when the drag stops. Each test drives
 * mouse calls through the fixture and reads the listener log, whose letters record hover (H, h)
 * and edit (B, C, E) notifications in order, so both the value and the bracket sequence are
 * checked.
 */
#include "plugkit/flatwidgets/flatswitch.h"

#include <gtest/gtest.h>

#include "plugkit/client/boolparameter.h"
#include "plugkit/core/memory.h"
#include "plugkit/graphics/fillcopy.h"
#include "widgetbench.h"

using namespace plugkit;
using namespace flatwidgetstest;

namespace
{

// Solid, distinct colours let a single drawn pixel tell which picture was chosen.
const RGBA kOn{250, 40, 30, 255};
const RGBA kOff{20, 30, 200, 255};
const RGBA kBackdrop{0, 0, 0, 255};

// A 24 x 24 switch at (10, 20) made from 32 x 32 pictures, bound to a parameter whose
// default is off.
class SwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        onPicture.size(32, 32);
        fillBox(onPicture.toRef(), onPicture.toRef().bounds(), kOn);
        offPicture.size(32, 32);
        fillBox(offPicture.toRef(), offPicture.toRef().bounds(), kOff);
        // The log listens before the switch exists and until after it is destroyed, so the
        // brackets the switch closes on destruction are still recorded.
        param.addListener(&log);
        sw = mallocNew<UIImageSwitch>(&context, &param, &onPicture, &offPicture);
        sw->setPosition(Box::fromXYWH(10, 20, 24, 24));
    }
    void TearDown() override
    {
        destroyFree(sw);
        param.removeListener(&log);
    }

    bool click(MouseState s = noKeys())
    {
        // (22, 32) is the switch's centre in root coordinates: its corner (10, 20) plus half of
        // 24.
        return sw->mouseClick(22, 32, MouseButton::left, false, s);
    }
    RGBA drawnCentre()
    {
        // Drawing is in the switch's local coordinates, so the target is the switch's own 24 x 24
        // size.
        OwnedImage<RGBA> target(24, 24);
        fillBox(target.toRef(), target.toRef().bounds(), kBackdrop);
        sw->onDrawRaw(target.toRef(), boxes({target.toRef().bounds()}));
        return target.at(12, 12);
    }

    UIContext context;
    OwnedImage<RGBA> onPicture, offPicture;
    // The default is off, so an Alt click must always land on false.
    BoolParameter param{3, "Switch", false};
    ParameterLog log;
    UIImageSwitch* sw = nullptr;
};

TEST_F(SwitchTest, ClickTogglesOnceHowLongTheButtonIsHeld)
{
    sw->mouseMove(22, 32, 0, 0, noKeys(), false);
    ASSERT_EQ(log.take(), "H");
    ASSERT_TRUE(click());
    EXPECT_TRUE(param.value());
    EXPECT_EQ(context.dragged(), sw);
    // The click disarms the switch, so further clicks while the button is held cannot toggle
    // again.
    EXPECT_FALSE(sw->clickArmed());
    // The held button moves and clicks again (another button): nothing toggles.
    sw->mouseMove(25, 35, 3, 3, noKeys(), false);
    EXPECT_FALSE(sw->mouseClick(22, 32, MouseButton::right, false, noKeys()));
    EXPECT_TRUE(param.value());
    // The hover came earlier; the toggle opens an edit and changes once, and the edit stays open
    // until release.
    EXPECT_EQ(log.take(), "BC");
    // Release: the edit ends and the next click toggles back.
    context.stopDrag();
    EXPECT_TRUE(sw->clickArmed());
    EXPECT_EQ(log.take(), "E");
    ASSERT_TRUE(click());
    EXPECT_FALSE(param.value());
    context.stopDrag();
    EXPECT_EQ(log.take(), "BCE");
}

TEST_F(SwitchTest, AltClickSetsTheDefault)
{
    param.setFromHost(1.0);
    for (int i = 0; i < 2; ++i)
    {
        // Starting from on, both Alt clicks leave it off: the reset is not a toggle.
        ASSERT_TRUE(click(withAlt()));
        EXPECT_FALSE(param.value()) << "click " << i;
        context.stopDrag();
    }
}

TEST_F(SwitchTest, ReleaseOrCancelledCaptureReArms)
{
    // Whichever way the drag ends, the dispatcher calls onStopDrag: the release, a
    // cancelled capture, or another element starting a drag of its own.
    ASSERT_TRUE(click());
    context.stopDrag();
    EXPECT_TRUE(sw->clickArmed());
    ASSERT_TRUE(click());
    // Another element taking the drag must re-arm the switch too, here by calling onStopDrag as
    // the dispatcher would.
    UIElement other(&context, uiFlagRaw);
    context.setDragged(&other);
    sw->onStopDrag();
    EXPECT_TRUE(sw->clickArmed());
    context.setDragged(nullptr);
    // B C from the first toggle, then H, then E at its stop; B C E for the second toggle.
    EXPECT_EQ(log.take(), "BCHEBCE"); // hovered by the first click, after its toggle
    EXPECT_FALSE(param.value());
}

TEST_F(SwitchTest, DrawsThePictureOfTheState)
{
    EXPECT_EQ(drawnCentre(), kOff);
    param.setFromHost(1.0);
    EXPECT_EQ(drawnCentre(), kOn);
    EXPECT_TRUE(sw->getState());
}

TEST_F(SwitchTest, TransparentCornersLeaveTheBackground)
{
    // A round-ish picture: transparent outside a centred square.
    fillBox(onPicture.toRef(), onPicture.toRef().bounds(), RGBA{0, 0, 0, 0});
    fillBox(onPicture.toRef(), Box::fromXYWH(8, 8, 16, 16), kOn);
    // The picture changed after construction, so reflow remakes the resampled copies from it.
    sw->reflow();
    param.setFromHost(1.0);
    OwnedImage<RGBA> target(24, 24);
    fillBox(target.toRef(), target.toRef().bounds(), RGBA{0, 90, 0, 255});
    sw->onDrawRaw(target.toRef(), boxes({target.toRef().bounds()}));
    EXPECT_EQ(target.at(0, 0), (RGBA{0, 90, 0, 255}));
    EXPECT_EQ(target.at(12, 12), kOn);
}

TEST_F(SwitchTest, PicturesAreRemadeAtEveryReflow)
{
    // Setup already resampled both pictures once; each setPosition resamples both again, even when
    // only the place changes.
    EXPECT_EQ(sw->picturesResampled(), 2);
    sw->setPosition(Box::fromXYWH(40, 20, 24, 24));
    EXPECT_EQ(sw->picturesResampled(), 4);
    sw->setPosition(Box::fromXYWH(40, 20, 32, 32));
    EXPECT_EQ(sw->picturesResampled(), 6);
    // At the pictures' own size they are copied exactly.
    OwnedImage<RGBA> target(32, 32);
    // The target is not filled, so the corner pixel comes from the off picture alone.
    sw->onDrawRaw(target.toRef(), boxes({target.toRef().bounds()}));
    EXPECT_EQ(target.at(31, 31), kOff);
}

TEST_F(SwitchTest, HoverBracketsStayBalancedAndDestructionClosesBrackets)
{
    sw->onMouseEnter();
    sw->onMouseEnter();
    sw->onMouseExit();
    sw->onMouseExit();
    EXPECT_EQ(log.take(), "Hh");
    // Destroyed with the button held over it.
    sw->mouseMove(22, 32, 0, 0, noKeys(), false);
    ASSERT_TRUE(click());
    destroyFree(sw);
    sw = nullptr;
    // The switch is hovered first, the click toggles inside an edit, and destruction ends the edit
    // before the hover.
    EXPECT_EQ(log.take(), "HBCEh");
    EXPECT_FALSE(param.isEditing());
}

TEST_F(SwitchTest, HostChangesMarkTheSwitchDirty)
{
    Vec<Box> pulled;
    context.dirtyListRaw().pullAllRectangles(pulled);
    pulled.clearContents();
    param.setFromHost(1.0);
    context.dirtyListRaw().pullAllRectangles(pulled);
    ASSERT_EQ(pulled.length(), 1u);
    EXPECT_EQ(pulled[0], Box::fromXYWH(10, 20, 24, 24));
}

TEST(SwitchLifetime, DestroyedSwitchHearsNothingMore)
{
    UIContext context;
    OwnedImage<RGBA> on(4, 4), off(4, 4);
    BoolParameter param(0, "B", true);
    UIImageSwitch* sw = mallocNew<UIImageSwitch>(&context, &param, &on, &off);
    sw->setPosition(Box::fromXYWH(0, 0, 4, 4));
    // Once destroyed, the switch must no longer be a listener, or the host change below would
    // reach freed memory.
    destroyFree(sw);
    param.setFromHost(0.0);
    EXPECT_FALSE(param.value());
}

} // namespace
