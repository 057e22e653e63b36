#include "plugkit/flatwidgets/flatknob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugkit/client/floatparameter.h"
#include "plugkit/client/integerparameter.h"
#include "plugkit/core/memory.h"
#include "plugkit/graphics/blend.h"
#include "plugkit/graphics/fillcopy.h"
#include "widgetbench.h"

using namespace plugkit;
using namespace flatwidgetstest;

namespace
{

constexpr int32_t kFrames = 101;
const RGBA kBackdrop{9, 9, 9, 255};

// A knob of 80 x 80 at (100, 50) on a 101-frame strip of 20 x 20 frames, bound to a linear
// parameter from 0 to 1 (so the normalised value is the value), sensitivity 0.25.
class KnobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeFilmstrip(strip, 20, 20, kFrames);
        param.addListener(&log);
        knob = mallocNew<UIFilmstripKnob>(&context, &param, &strip, kFrames, 0.25f);
        knob->setPosition(Box::fromXYWH(100, 50, 80, 80));
    }
    void TearDown() override
    {
        destroyFree(knob);
        param.removeListener(&log);
    }

    // Draws the whole knob over the backdrop and returns the frame its centre shows.
    int32_t draw()
    {
        const Box p = knob->position();
        canvas.size(p.width(), p.height());
        fillBox(canvas.toRef(), canvas.toRef().bounds(), kBackdrop);
        knob->onDrawRaw(canvas.toRef(), boxes({canvas.toRef().bounds()}));
        return frameShown(canvas.at(p.width() / 2, p.height() / 2));
    }

    // Mouse at the knob's local (x, y), in root coordinates.
    bool click(int32_t x, int32_t y, bool doubleClick = false, MouseState s = noKeys())
    {
        return knob->mouseClick(100 + x, 50 + y, MouseButton::left, doubleClick, s);
    }
    void moveTo(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState s = noKeys())
    {
        knob->mouseMove(100 + x, 50 + y, dx, dy, s, false);
    }
    double value() { return param.value(); }

    UIContext context;
    OwnedImage<RGBA> strip;
    OwnedImage<RGBA> canvas;
    LinearFloatParameter param{0, "Knob", "", 0.0, 1.0, 0.25};
    ParameterLog log;
    UIFilmstripKnob* knob = nullptr;
};

TEST_F(KnobTest, ShowsTheFrameOfTheValue)
{
    struct Case
    {
        double value;
        int32_t frame;
    };
    const Case cases[] = {
        {0.5, 50}, {1.0, 100}, {0.004, 0}, {0.0, 0},
        // (frames - 1) x v in double, rounded once to float, then halves away from zero.
        {0.265, 27}, {0.145, 15}, {0.525, 53},
    };
    for (const Case& c : cases)
    {
        param.setFromHost(c.value);
        EXPECT_EQ(draw(), c.frame) << "value " << c.value;
        EXPECT_EQ(knob->currentFrame(), c.frame);
    }
}

TEST_F(KnobTest, DrawsOnlyInsideTheDirtyRectanglesAndBlendsByAlpha)
{
    // Frame 50 at half opacity in its left half.
    for (int32_t y = 50 * 20; y < 51 * 20; ++y)
        for (int32_t x = 0; x < 10; ++x)
            strip.at(x, y).a = 128;
    param.setFromHost(0.5);
    canvas.size(80, 80);
    fillBox(canvas.toRef(), canvas.toRef().bounds(), kBackdrop);
    knob->onDrawRaw(canvas.toRef(),
                    boxes({Box::fromXYWH(0, 0, 10, 10), Box::fromXYWH(60, 60, 20, 20)}));
    EXPECT_EQ(canvas.at(70, 70), frameColour(50));
    EXPECT_EQ(canvas.at(40, 40), kBackdrop);
    EXPECT_EQ(canvas.at(5, 70), kBackdrop);
    const RGBA half = canvas.at(2, 2);
    EXPECT_GT(half.r, kBackdrop.r);
    EXPECT_LT(half.r, 50);
}

TEST_F(KnobTest, FrameIndexStaysInsideTheStrip)
{
    // A mapping that reports values beyond [0, 1] or NaN must not read past the strip.
    ScriptedParameter scripted;
    UIFilmstripKnob* k = mallocNew<UIFilmstripKnob>(&context, &scripted, &strip, kFrames, 0.25f);
    k->setPosition(Box::fromXYWH(0, 0, 16, 16));
    OwnedImage<RGBA> target(16, 16);
    struct Case
    {
        double shown;
        int32_t frame;
    };
    const Case cases[] = {
        {1.7, 100},
        {std::numeric_limits<double>::infinity(), 100},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-0.5, 0},
    };
    for (const Case& c : cases)
    {
        scripted.shown = c.shown;
        k->onDrawRaw(target.toRef(), boxes({target.toRef().bounds()}));
        EXPECT_EQ(k->currentFrame(), c.frame) << c.shown;
        EXPECT_EQ(frameShown(target.at(8, 8)), c.frame) << c.shown;
    }
    destroyFree(k);
}

TEST_F(KnobTest, FramesAreResampledOnlyWhenFirstShown)
{
    // A sweep over 11 values and back shows 11 frames, each resampled once.
    for (int i = 0; i <= 10; ++i)
    {
        param.setFromHost(i / 10.0);
        draw();
    }
    for (int i = 10; i >= 0; --i)
    {
        param.setFromHost(i / 10.0);
        draw();
    }
    EXPECT_EQ(knob->framesResampled(), 11);

    // Moving the knob without changing its size keeps every frame.
    knob->setPosition(Box::fromXYWH(300, 10, 80, 80));
    param.setFromHost(0.3);
    draw();
    EXPECT_EQ(knob->framesResampled(), 11);

    // A new size forgets them: only the frames shown again are resampled.
    knob->setPosition(Box::fromXYWH(300, 10, 48, 48));
    for (double v : {0.3, 0.7, 0.3, 0.7, 1.0})
    {
        param.setFromHost(v);
        draw();
    }
    EXPECT_EQ(knob->framesResampled(), 14);
    EXPECT_EQ(frameShown(canvas.at(24, 24)), 100);
}

// A knob of the strip's own frame size blends the strip's frames themselves, pixel for pixel,
// and keeps no resampled copy; at another size it resamples again, and back at the strip's
// size it stops.
TEST_F(KnobTest, AtTheStripsOwnSizeFramesComeFromTheStripItself)
{
    // Frames of varying, half-transparent pixels, so that a wrong row, column or frame shows.
    OwnedImage<RGBA> patterned;
    patterned.size(20, 20 * kFrames);
    for (int32_t y = 0; y < patterned.height(); ++y)
        for (int32_t x = 0; x < 20; ++x)
            patterned.toRef().at(x, y) =
                RGBA{uint8_t(x * 11 + y), uint8_t(y / 20), uint8_t(y * 7), uint8_t(60 + x * 9)};
    UIFilmstripKnob* k = mallocNew<UIFilmstripKnob>(&context, &param, &patterned, kFrames, 0.25f);
    k->setPosition(Box::fromXYWH(0, 0, 20, 20));
    OwnedImage<RGBA> target, expected;
    auto drawAt = [&](double v) {
        param.setFromHost(v);
        const Box p = k->position();
        target.size(p.width(), p.height());
        fillBox(target.toRef(), target.toRef().bounds(), kBackdrop);
        k->onDrawRaw(target.toRef(), boxes({target.toRef().bounds()}));
    };
    // The knob's pixels are the strip's frame blended over the backdrop.
    auto expectFrameOfTheStrip = [&](double v) {
        const int32_t frame = k->currentFrame();
        expected.size(20, 20);
        fillBox(expected.toRef(), expected.toRef().bounds(), kBackdrop);
        alphaBlendOver(patterned.toRef().crop(Box::fromXYWH(0, frame * 20, 20, 20)),
                       expected.toRef(), expected.toRef().bounds());
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 20; ++x)
                ASSERT_EQ(expected.toRef().at(x, y), target.toRef().at(x, y))
                    << v << ": " << x << ", " << y;
    };
    for (double v : {0.0, 0.37, 1.0})
    {
        drawAt(v);
        expectFrameOfTheStrip(v);
    }
    EXPECT_TRUE(k->showsStripItself());
    EXPECT_EQ(0, k->framesResampled());

    k->setPosition(Box::fromXYWH(0, 0, 40, 40));
    drawAt(0.5);
    EXPECT_FALSE(k->showsStripItself());
    EXPECT_EQ(1, k->framesResampled());
    k->setPosition(Box::fromXYWH(0, 0, 20, 20));
    for (double v : {0.5, 0.25})
    {
        drawAt(v);
        expectFrameOfTheStrip(v);
    }
    EXPECT_EQ(25, k->currentFrame());
    EXPECT_EQ(1, k->framesResampled());
    destroyFree(k);
}

TEST_F(KnobTest, ClicksCountOnlyInsideTheCircle)
{
    for (auto [x, y] : {std::pair{0, 0}, {79, 0}, {0, 79}, {79, 79}, {3, 5}})
    {
        EXPECT_FALSE(click(x, y)) << x << ", " << y;
        EXPECT_EQ(context.dragged(), nullptr);
    }
    EXPECT_EQ(log.take(), "");

    // The centre starts a drag: the knob becomes hovered and dragged, and its edit opens.
    ASSERT_TRUE(click(40, 40));
    EXPECT_EQ(context.dragged(), knob);
    EXPECT_EQ(log.take(), "HB");
    context.stopDrag();
    EXPECT_EQ(log.take(), "E");
}

TEST_F(KnobTest, DoubleClickOrAltResetsInOneEditThenDrags)
{
    struct Case
    {
        bool doubleClick;
        MouseState state;
    };
    moveTo(40, 40, 0, 0); // hovered first, so the log holds only the edits
    ASSERT_EQ(log.take(), "H");
    for (const Case& c : {Case{true, noKeys()}, Case{false, withAlt()}})
    {
        param.setFromHost(0.9);
        log.take();
        ASSERT_TRUE(click(40, 40, c.doubleClick, c.state));
        EXPECT_DOUBLE_EQ(value(), 0.25);
        // The reset's own edit (begin, change, end), then the drag's edit.
        EXPECT_EQ(log.take(), "BCEB")
            << "double click " << c.doubleClick;
        // The drag follows from the default.
        moveTo(40, 8, 0, -32);
        EXPECT_NEAR(value(), 0.35, 1e-6);
        context.stopDrag();
        EXPECT_EQ(log.take(), "CE");
    }
}

TEST_F(KnobTest, DragFollowsSensitivityAndFineModifiers)
{
    struct Case
    {
        MouseState state;
        int32_t dy;
        double change;
    };
    const Case cases[] = {
        {noKeys(), -32, 0.1},
        {noKeys(), 16, -0.05},
        {withShift(), -32, 0.01},
        {withCtrl(), -32, 0.01},
        {withCtrl(), 64, -0.02},
    };
    for (const Case& c : cases)
    {
        param.setFromHost(0.5);
        ASSERT_TRUE(click(40, 40));
        moveTo(40, 40 + c.dy, 0, c.dy, c.state);
        EXPECT_NEAR(value(), 0.5 + c.change, 1e-6) << "dy " << c.dy;
        context.stopDrag();
    }
}

TEST_F(KnobTest, AltDuringADragHoldsTheDefault)
{
    param.setFromHost(0.8);
    ASSERT_TRUE(click(40, 40));
    moveTo(40, 30, 0, -10, withAlt());
    EXPECT_DOUBLE_EQ(value(), 0.25);
    context.stopDrag();
}

TEST_F(KnobTest, DragPastZeroWaitsForTheMouseToComeBack)
{
    param.setFromHost(0.1);
    ASSERT_TRUE(click(40, 40));
    log.take();
    moveTo(40, 72, 0, 32); // 0.1 - 0.1: zero reached at local y 72
    EXPECT_EQ(value(), 0.0);
    moveTo(40, 100, 0, 28);
    moveTo(40, 80, 0, -20);
    moveTo(40, 73, 0, -7);
    EXPECT_EQ(value(), 0.0);
    EXPECT_EQ(log.take(), "C");
    moveTo(40, 71, 0, -2);
    EXPECT_NEAR(value(), 2.0 / 320.0, 1e-6);
    context.stopDrag();
    // The crosspoints went with the drag: a new drag down from 0 and back up moves at once.
    param.setFromHost(0.0);
    ASSERT_TRUE(click(40, 40));
    moveTo(40, 60, 0, 20);
    moveTo(40, 58, 0, -2);
    EXPECT_NEAR(value(), 2.0 / 320.0, 1e-6);
    context.stopDrag();
}

TEST_F(KnobTest, MovementsThatKeepTheValueSendNothing)
{
    param.setFromHost(0.0);
    ASSERT_TRUE(click(40, 40));
    log.take();
    moveTo(40, 60, 0, 20);
    moveTo(60, 60, 20, 0);
    moveTo(60, 60, 0, 0);
    EXPECT_EQ(log.take(), "");
    context.stopDrag();
    EXPECT_EQ(log.take(), "E");
}

TEST_F(KnobTest, DisabledKnobIgnoresDragsAndTheWheel)
{
    knob->disable();
    param.setFromHost(0.5);
    ASSERT_TRUE(click(40, 40));
    moveTo(40, 0, 0, -40);
    EXPECT_EQ(value(), 0.5);
    context.stopDrag();
    EXPECT_FALSE(knob->mouseWheel(140, 90, 0, 1, noKeys()));
    EXPECT_EQ(value(), 0.5);
}

TEST_F(KnobTest, IntegerParameterFollowsTheSameDrag)
{
    IntegerParameter steps(1, "Steps", "", 0, 4, 2);
    UIFilmstripKnob* k = mallocNew<UIFilmstripKnob>(&context, &steps, &strip, kFrames, 0.25f);
    k->setPosition(Box::fromXYWH(0, 0, 80, 80));
    ASSERT_TRUE(k->mouseClick(40, 40, MouseButton::left, false, noKeys()));
    // A quarter of the range per 80 pixels: 0.5 + 0.125 rounds to 0.625 -> 3 (of 0..4)...
    k->mouseMove(40, 0, 0, -40, noKeys(), false);
    EXPECT_EQ(steps.value(), 3);
    // ...and the followed value keeps its fraction: another 40 pixels make 0.75 -> 3.
    k->mouseMove(40, -40, 0, -40, noKeys(), false);
    EXPECT_EQ(steps.value(), 3);
    k->mouseMove(40, -80, 0, -40, noKeys(), false);
    EXPECT_EQ(steps.value(), 4);
    context.stopDrag();
    ASSERT_TRUE(k->mouseClick(40, 40, MouseButton::left, true, noKeys()));
    EXPECT_EQ(steps.value(), 2);
    context.stopDrag();
    destroyFree(k);
}

TEST_F(KnobTest, HoverBracketsStayBalanced)
{
    knob->onMouseEnter();
    knob->onMouseEnter();
    knob->onMouseExit();
    knob->onMouseExit();
    EXPECT_EQ(log.take(), "Hh");
    // Destroyed while hovered and dragged: both brackets are closed.
    knob->onMouseEnter();
    knob->onBeginDrag();
    destroyFree(knob);
    knob = nullptr;
    EXPECT_EQ(log.take(), "HBEh");
}

TEST_F(KnobTest, WheelTurnsTheKnobInOneEditPerGesture)
{
    param.setFromHost(0.5);
    log.take();
    // One notch is a tenth of the sensitivity: 0.025, fine 0.0025.
    EXPECT_TRUE(knob->mouseWheel(140, 90, 0, 1, noKeys()));
    EXPECT_TRUE(knob->mouseWheel(140, 90, 0, 1, noKeys()));
    knob->animate(0.4, 0.4);
    EXPECT_TRUE(knob->mouseWheel(140, 90, 0, -1, withShift()));
    EXPECT_NEAR(value(), 0.5475, 1e-6);
    knob->animate(0.4, 0.8);
    EXPECT_EQ(log.take(), "BCCC");
    knob->animate(0.1, 0.9);
    EXPECT_EQ(log.take(), "E");

    // A wheel over the corner, or sideways, is not the knob's.
    EXPECT_FALSE(knob->mouseWheel(101, 51, 0, 1, noKeys()));
    EXPECT_FALSE(knob->mouseWheel(140, 90, 1, 0, noKeys()));
    EXPECT_EQ(log.take(), "");

    // At an end further notches send nothing.
    param.setFromHost(0.99);
    log.take();
    for (int i = 0; i < 3; ++i)
        knob->mouseWheel(140, 90, 0, 1, noKeys());
    EXPECT_EQ(value(), 1.0);
    EXPECT_EQ(log.take(), "BC");

    // Leaving the knob ends the gesture; so does a click, before its own drag edit.
    knob->onMouseEnter();
    knob->onMouseExit();
    EXPECT_EQ(log.take(), "HEh");
    knob->mouseWheel(140, 90, 0, -1, noKeys());
    ASSERT_TRUE(click(40, 40));
    EXPECT_EQ(log.take(), "BCEHB");
    // While dragged the wheel is left alone.
    EXPECT_FALSE(knob->mouseWheel(140, 90, 0, 1, noKeys()));
    context.stopDrag();
}

TEST_F(KnobTest, ParameterChangesMarkTheKnobDirty)
{
    Vec<Box> pulled;
    context.dirtyListRaw().pullAllRectangles(pulled);
    pulled.clearContents();
    param.setFromHost(0.7);
    context.dirtyListRaw().pullAllRectangles(pulled);
    ASSERT_EQ(pulled.length(), 1u);
    EXPECT_EQ(pulled[0], Box::fromXYWH(100, 50, 80, 80));
}

TEST(KnobLifetime, DestroyedKnobHearsNothingMore)
{
    UIContext context;
    OwnedImage<RGBA> strip;
    makeFilmstrip(strip, 8, 8, 4);
    LinearFloatParameter param(0, "P", "", 0.0, 1.0, 0.5);
    UIFilmstripKnob* knob = mallocNew<UIFilmstripKnob>(&context, &param, &strip, 4, 0.25f);
    knob->setPosition(Box::fromXYWH(0, 0, 8, 8));
    destroyFree(knob);
    // A listener left behind would be called on freed memory here (AddressSanitizer).
    param.setFromHost(0.2);
    param.beginParamEdit();
    param.endParamEdit();
    EXPECT_DOUBLE_EQ(param.value(), 0.2);
}

} // namespace
