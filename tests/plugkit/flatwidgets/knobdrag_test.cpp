#include "plugkit/flatwidgets/knobdrag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plugkit;

namespace
{

constexpr float kHeight = 80.0f;
constexpr float kSensitivity = 0.25f;

// One mouse movement to (y) by dy, as the knob applies it without modifiers.
bool move(KnobDrag& drag, float y, float dy, bool fine = false)
{
    return drag.follow(y, drag.proposed(dy, kHeight, kSensitivity, fine));
}

TEST(KnobDrag, FullSweepAndFineModifier)
{
    struct Case
    {
        float start, dy;
        bool fine;
        float end;
    };
    // With sensitivity 0.25 and an 80-pixel knob a full sweep is 320 pixels, 3200 fine.
    const Case cases[] = {
        {0.0f, -320.0f, false, 1.0f},
        {1.0f, 320.0f, false, 0.0f},
        {0.0f, -3200.0f, true, 1.0f},
        {0.5f, -32.0f, false, 0.6f},
        {0.5f, -32.0f, true, 0.51f},
        {0.5f, 32.0f, true, 0.49f},
    };
    for (const Case& c : cases)
    {
        KnobDrag drag;
        drag.start(c.start);
        EXPECT_TRUE(move(drag, 100.0f, c.dy, c.fine));
        EXPECT_NEAR(drag.value(), c.end, 1e-6f) << "dy " << c.dy << (c.fine ? " fine" : "");
    }
}

TEST(KnobDrag, MovementThatKeepsTheValueReportsNothing)
{
    KnobDrag drag;
    drag.start(0.3f);
    EXPECT_FALSE(move(drag, 50.0f, 0.0f));
    // Already at an end and pushed further: no crosspoint (the end was not reached by this
    // drag), and nothing to send.
    drag.start(0.0f);
    EXPECT_FALSE(move(drag, 60.0f, 10.0f));
    EXPECT_EQ(drag.crosspointAtMin(), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(move(drag, 59.0f, -1.0f));
    EXPECT_GT(drag.value(), 0.0f);
    // A proposal that is not a number changes nothing.
    EXPECT_FALSE(drag.follow(59.0f, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_GT(drag.value(), 0.0f);
}

TEST(KnobDrag, PastZeroHoldsUntilTheMouseComesBack)
{
    KnobDrag drag;
    drag.start(0.1f);
    EXPECT_TRUE(move(drag, 120.0f, 20.0f)); // 0.1 - 0.0625
    EXPECT_NEAR(drag.value(), 0.0375f, 1e-6f);
    EXPECT_TRUE(move(drag, 140.0f, 20.0f)); // would be -0.025: held at 0, here
    EXPECT_EQ(drag.value(), 0.0f);
    EXPECT_EQ(drag.crosspointAtMin(), 140.0f);
    // Further down and back up, still below the crosspoint: nothing moves.
    EXPECT_FALSE(move(drag, 180.0f, 40.0f));
    EXPECT_FALSE(move(drag, 160.0f, -20.0f));
    EXPECT_FALSE(move(drag, 141.0f, -19.0f));
    EXPECT_EQ(drag.value(), 0.0f);
    // Back at the crosspoint the drag resumes from 0.
    EXPECT_TRUE(move(drag, 140.0f, -1.0f));
    EXPECT_NEAR(drag.value(), 1.0f / 320.0f, 1e-7f);
    EXPECT_EQ(drag.crosspointAtMin(), std::numeric_limits<float>::infinity());
}

TEST(KnobDrag, PastOneHoldsUntilTheMouseComesBack)
{
    KnobDrag drag;
    drag.start(0.95f);
    EXPECT_TRUE(move(drag, 20.0f, -40.0f));
    EXPECT_EQ(drag.value(), 1.0f);
    EXPECT_EQ(drag.crosspointAtMax(), 20.0f);
    EXPECT_FALSE(move(drag, -30.0f, -50.0f));
    EXPECT_FALSE(move(drag, 19.0f, 49.0f));
    EXPECT_EQ(drag.value(), 1.0f);
    EXPECT_TRUE(move(drag, 21.0f, 2.0f));
    EXPECT_NEAR(drag.value(), 1.0f - 2.0f / 320.0f, 1e-6f);
}

TEST(KnobDrag, ClearingForgetsBothCrosspoints)
{
    KnobDrag drag;
    drag.start(0.01f);
    move(drag, 10.0f, 80.0f);
    ASSERT_EQ(drag.crosspointAtMin(), 10.0f);
    drag.clearCrosspoints();
    EXPECT_EQ(drag.crosspointAtMin(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(drag.crosspointAtMax(), -std::numeric_limits<float>::infinity());
    // A new drag from 0 goes up at once, wherever the old crosspoint was.
    drag.start(0.0f);
    EXPECT_TRUE(move(drag, 30.0f, -8.0f));
}

TEST(KnobDrag, ResetProposalJumpsToTheDefault)
{
    // With Alt held the knob proposes the default instead of a movement.
    KnobDrag drag;
    drag.start(0.8f);
    EXPECT_TRUE(drag.follow(40.0f, 0.25f));
    EXPECT_EQ(drag.value(), 0.25f);
    EXPECT_FALSE(drag.follow(90.0f, 0.25f));
}

} // namespace
