// The bar-graph meter as a widget: what it draws for a level, going dark, its LED size after
// resizes, and how it marks itself dirty.

#include "editor/bargraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "widgettree.h"

namespace
{

using namespace editortest;
using namespace vellox;

// Pixels equal up to the anti-aliasing of an LED's centre pixel, which sits at another
// fraction of a pixel in each column.
bool alike(RGBA a, RGBA b)
{
    auto near = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)) <= 2; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

constexpr Box kInputBox{{18, 45}, {38, 585}};
constexpr Box kOutputBox{{75, 45}, {95, 585}};
const RGBA kBackground{200, 195, 185, 255};

class Meters : public ::testing::Test
{
protected:
    Meters()
    {
        input = tree.add(mallocNew<UIBargraph>(&tree.ctx, -119.0f, 6.0f), kInputBox);
        output = tree.add(mallocNew<UIBargraph>(&tree.ctx, -119.0f, 12.0f), kOutputBox);
    }

    static void feed(UIBargraph* meter, float peak, int frames = 256)
    {
        std::vector<float> block(size_t(frames), peak * 0.25f);
        block[size_t(frames / 2)] = -peak;
        meter->sendLinearValueToUI(block.data(), frames, 48000.0f);
    }

    // The pixel at the centre of LED j of a column, after drawing the meter over kBackground.
    RGBA ledCentre(UIBargraph* meter, int column, int j)
    {
        const Box b = meter->position();
        const float w = float(b.width()), h = float(b.height());
        return tree.picture.at(b.min.x + int(std::floor(ledCenterX(w, column))),
                               b.min.y + int(std::floor(ledCenterY(w, h, j))));
    }

    // Per LED position: the picture at its centre in both columns.
    std::vector<std::pair<RGBA, RGBA>> ledsOf(UIBargraph* meter)
    {
        tree.draw(meter, kBackground);
        std::vector<std::pair<RGBA, RGBA>> leds;
        for (int j = 0; j < kLedPositions; ++j)
            leds.emplace_back(ledCentre(meter, 0, j), ledCentre(meter, 1, j));
        return leds;
    }

    WidgetTree tree;
    UIBargraph* input;
    UIBargraph* output;
};

TEST_F(Meters, LevelsLightTheLedsFromTheBottom)
{
    const LedGroups groups;
    // 0 dB: input positions 4 to 62 fully lit; output 6 faint, from 8 on fully lit.
    feed(input, 1.0f);
    feed(output, 1.0f);
    const auto in = ledsOf(input);
    const auto out = ledsOf(output);
    const RGBA full = in[30].first, faint = out[6].first;
    EXPECT_NE(full, kBackground);
    EXPECT_NE(faint, kBackground);
    // The faint LED is much closer to the background than a full one.
    EXPECT_LT(std::abs(int(faint.r) - int(kBackground.r)), std::abs(int(full.r) - int(kBackground.r)) / 4);
    for (int j = 0; j < kLedPositions; ++j)
    {
        SCOPED_TRACE(j);
        // Both columns show the same picture.
        EXPECT_TRUE(alike(in[size_t(j)].first, in[size_t(j)].second));
        EXPECT_TRUE(alike(out[size_t(j)].first, out[size_t(j)].second));
        if (!isLed(j, groups))
        {
            EXPECT_EQ(in[size_t(j)].first, kBackground);
            continue;
        }
        EXPECT_EQ(in[size_t(j)].first == kBackground, j < 4);
        EXPECT_EQ(in[size_t(j)].second == kBackground, j < 4);
        EXPECT_EQ(out[size_t(j)].first == kBackground, j < 6);
        EXPECT_EQ(out[size_t(j)].second == kBackground, j < 6);
    }
    // LEDs of one group at full intensity look alike.
    EXPECT_TRUE(alike(in[9].first, in[14].first));
    EXPECT_TRUE(alike(in[40].first, out[40].first));

    // Silence: everything dark. Far above +6 dB: the top LED still dark.
    feed(input, 0.0f);
    for (const auto& led : ledsOf(input))
        EXPECT_EQ(led.first, kBackground);
    feed(input, 100.0f);
    const auto loud = ledsOf(input);
    EXPECT_EQ(loud[0].first, kBackground);
    EXPECT_NE(loud[1].first, kBackground);
}

TEST_F(Meters, GoesDarkWhenBlocksStop)
{
    // 256 frames put two values in the FIFO: the meter repaints while they are taken, one a
    // tick once no more come.
    feed(input, 1.0f);
    for (int tick = 0; tick < 3; ++tick)
        tree.root->animate(1.0 / 60, 0.0);
    Vec<Box> marked;
    tree.ctx.dirtyListRaw().pullAllRectangles(marked);
    tree.ctx.dirtyListPBR().pullAllRectangles(marked);
    marked.clearContents();
    // 14 ticks (0.23 s) without a block: still lit, and nothing to repaint.
    for (int tick = 0; tick < 12; ++tick)
        tree.root->animate(1.0 / 60, 0.0);
    EXPECT_NE(ledsOf(input)[30].first, kBackground);
    tree.ctx.dirtyListRaw().pullAllRectangles(marked);
    EXPECT_EQ(marked.length(), size_t(0));
    // Past 0.3 s: dark, and the meter asked for a repaint of the raw layer.
    for (int tick = 0; tick < 6; ++tick)
        tree.root->animate(1.0 / 60, 0.0);
    tree.ctx.dirtyListRaw().pullAllRectangles(marked);
    bool inputMarked = false;
    for (const Box& b : marked)
        inputMarked = inputMarked || b == kInputBox;
    EXPECT_TRUE(inputMarked);
    for (const auto& led : ledsOf(input))
        EXPECT_EQ(led.first, kBackground);
    // Audio again: lit again.
    feed(input, 1.0f);
    tree.root->animate(1.0 / 60, 0.0);
    EXPECT_NE(ledsOf(input)[30].first, kBackground);
}

TEST_F(Meters, LedSizeFollowsTheBoxOnly)
{
    EXPECT_EQ(input->ledRadius(), 3);
    struct Scale
    {
        float s;
        int radius;
    };
    const Scale scales[] = {{0.65f, 2}, {0.75f, 2}, {0.85f, 3}, {1.0f, 3}, {1.25f, 3}, {1.5f, 4}};
    auto boxAt = [](float s) {
        auto c = [s](int v) { return int(std::round(float(v) * s)); };
        return Box{{c(18), c(45)}, {c(38), c(585)}};
    };
    // Every size, then back and forth between the larger ones: the size alone decides.
    for (int i : {0, 1, 2, 3, 4, 5, 4, 5, 3, 5, 5, 0})
    {
        input->setPosition(boxAt(scales[i].s));
        EXPECT_EQ(input->ledRadius(), scales[i].radius) << scales[i].s;
    }
    // Neighbouring LEDs never overlap at any scale.
    for (const Scale& sc : scales)
    {
        const Box b = boxAt(sc.s);
        input->setPosition(b);
        EXPECT_LE(2 * input->ledRadius(), ledPitch(float(b.height()))) << sc.s;
    }
}

TEST_F(Meters, DrawsOnlyInsideItsDirtyRectangles)
{
    feed(input, 1.0f);
    // Drawn in two pieces, the picture equals the one drawn whole (but for the rounding of
    // the anti-aliasing where a piece cuts through an LED).
    tree.draw(input, kBackground);
    std::vector<RGBA> whole;
    for (int32_t y = kInputBox.min.y; y < kInputBox.max.y; ++y)
        for (int32_t x = kInputBox.min.x; x < kInputBox.max.x; ++x)
            whole.push_back(tree.picture.at(x, y));
    const Box top{{18, 45}, {38, 200}}, bottom{{18, 200}, {38, 585}};
    tree.draw(input, kBackground, {top, bottom});
    std::vector<RGBA> pieces;
    for (int32_t y = kInputBox.min.y; y < kInputBox.max.y; ++y)
        for (int32_t x = kInputBox.min.x; x < kInputBox.max.x; ++x)
            pieces.push_back(tree.picture.at(x, y));
    for (size_t i = 0; i < whole.size(); ++i)
        EXPECT_TRUE(alike(pieces[i], whole[i])) << "x " << 18 + i % 20 << ", y " << 45 + i / 20;
    // A rectangle over part of the meter leaves the rest untouched.
    tree.draw(input, kBackground, {bottom});
    for (int32_t y = 45; y < 200; ++y)
        for (int32_t x = 18; x < 38; ++x)
            ASSERT_EQ(tree.picture.at(x, y), kBackground) << x << ", " << y;
}

TEST_F(Meters, FlagsAndMarking)
{
    EXPECT_EQ(input->flags(), uiFlagRaw | uiFlagPBR | uiFlagAnimated);
    Vec<Box> marked;
    tree.ctx.dirtyListPBR().pullAllRectangles(marked);
    marked.clearContents();
    // A block marks the meter on the lighting list (it has the lighting flag).
    input->setValues(0.5f);
    tree.ctx.dirtyListPBR().pullAllRectangles(marked);
    ASSERT_EQ(marked.length(), size_t(1));
    EXPECT_EQ(marked[0], kInputBox);
    EXPECT_FLOAT_EQ(input->getValue(0), (-6.0206f + 119.0f) / 125.0f);
    EXPECT_EQ(input->getValue(1), input->getValue(0));
}

} // namespace
