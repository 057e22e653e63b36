// The parameter label as a widget: its text at the defaults and after changes from anywhere,
// its drawing, and its clicks going to the element below.

#include "editor/adv_paramlabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <string>
#include <thread>

#include "widgettree.h"

namespace
{

using namespace editortest;
using namespace vellox;

struct LabelCase
{
    int param;
    bool decimals;
    Box box;
    const char* text;
};

// The thirteen labels of the editor with their boxes at scale 1 and their default texts.
const LabelCase kLabels[] = {
    {paramInputGain, true, {{970, 100}, {1080, 210}}, "-4.0 dB"},
    {paramOutputGain, true, {{970, 420}, {1080, 530}}, "0.0 dB"},
    {paramBassAmount, false, {{240, 80}, {350, 190}}, "20 %"},
    {paramTrebleAmount, false, {{240, 270}, {350, 380}}, "20 %"},
    {paramVudiraziAmount, false, {{240, 455}, {350, 565}}, "15 %"},
    {paramLowGain, true, {{575, 130}, {665, 210}}, "0.00 db"},
    {paramHighGain, true, {{575, 420}, {665, 500}}, "0.00 db"},
    {paramMidGain, true, {{575, 325}, {665, 405}}, "0.00 db"},
    {paramMidFreq, false, {{580, 235}, {660, 315}}, "2200 hz"},
    {paramLPCutoff, false, {{860, 135}, {945, 167}}, "12050 hz"},
    {paramLPResonance, true, {{840, 230}, {920, 262}}, "2.00 "},
    {paramLPGain, true, {{845, 330}, {925, 362}}, "32.0 dB"},
    {paramMix, false, {{1025, 260}, {1135, 370}}, "80 %"},
};

class Labels : public ::testing::Test
{
protected:
    // Created and configured as the editor does: font, decimals, colour, then its box and
    // its text settings.
    UIAdvParamLabel* addLabel(const LabelCase& c)
    {
        auto* label = mallocNew<UIAdvParamLabel>(&tree.ctx, tree.client->param(c.param));
        tree.root->addChild(label);
        label->font(tree.font);
        label->showDecimals(c.decimals);
        label->color(RGBA{10, 10, 10, 255});
        label->setPosition(c.box);
        label->textSize(32.0f);
        label->letterSpacing(2.0f);
        return label;
    }
    FloatParameter* floatParam(int i) { return parameterCast<FloatParameter>(tree.client->param(i)); }

    WidgetTree tree;
};

TEST_F(Labels, TextsAtTheDefaults)
{
    for (const LabelCase& c : kLabels)
    {
        UIAdvParamLabel* label = addLabel(c);
        EXPECT_STREQ(label->displayText(), c.text) << tree.client->param(c.param)->name();
        char text[kLabelTextSize];
        EXPECT_EQ(label->paramString(text), std::string(c.text).size());
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(Labels, DecimalsFollowAtTheNextRebuild)
{
    auto* label = mallocNew<UIAdvParamLabel>(&tree.ctx, tree.client->param(paramBassAmount));
    tree.root->addChild(label);
    EXPECT_STREQ(label->displayText(), "20 %");
    label->showDecimals(true);
    EXPECT_STREQ(label->displayText(), "20 %");
    label->textSize(20.0f);
    EXPECT_STREQ(label->displayText(), "20.00 %");
}

TEST_F(Labels, FollowTheParameterWhoeverChangesIt)
{
    UIAdvParamLabel* bass = addLabel(kLabels[2]);
    UIAdvParamLabel* mix = addLabel(kLabels[12]);
    UIAdvParamLabel* input = addLabel(kLabels[0]);

    floatParam(paramBassAmount)->setFromGUI(57.8);
    EXPECT_STREQ(bass->displayText(), "57 %"); // cut, not rounded
    floatParam(paramInputGain)->setFromGUI(-std::numeric_limits<double>::infinity());
    EXPECT_STREQ(input->displayText(), "-inf dB");

    // Host automation of "Mix" on the host's own thread: the text follows and the label is
    // marked for repainting, without any editor interaction.
    Vec<Box> marked;
    tree.ctx.dirtyListRaw().pullAllRectangles(marked);
    marked.clearContents();
    std::thread host([&] { tree.client->param(paramMix)->setFromHost(0.3); });
    host.join();
    EXPECT_STREQ(mix->displayText(), "30 %");
    tree.ctx.applyPendingDirty(tree.root);
    tree.ctx.dirtyListRaw().pullAllRectangles(marked);
    bool mixMarked = false;
    for (const Box& b : marked)
        mixMarked = mixMarked || b == kLabels[12].box;
    EXPECT_TRUE(mixMarked);
}

TEST_F(Labels, ClicksGoToTheElementBelow)
{
    // The mix label lies inside the mix knob, added after it.
    auto* knob = tree.add(mallocNew<ClickTaker>(&tree.ctx), Box{{1000, 230}, {1160, 400}});
    UIAdvParamLabel* mix = addLabel(kLabels[12]);
    EXPECT_TRUE(tree.click(1080, 315));
    EXPECT_EQ(knob->clicks, 1);
    EXPECT_EQ(tree.ctx.focused(), knob);
    // Hovering makes the label, not the knob, the hovered element.
    tree.move(1080, 315);
    EXPECT_EQ(tree.ctx.mouseOver(), mix);
}

TEST_F(Labels, DrawsItsTextCentred)
{
    const RGBA background{200, 195, 185, 255};
    for (const LabelCase& c : {kLabels[0], kLabels[9], kLabels[12]})
    {
        UIAdvParamLabel* label = addLabel(c);
        tree.draw(label, background);
        // The text's ink, its box centred on the label's centre.
        Box ink{{c.box.max.x, c.box.max.y}, {c.box.min.x, c.box.min.y}};
        int pixels = 0;
        for (int32_t y = c.box.min.y; y < c.box.max.y; ++y)
            for (int32_t x = c.box.min.x; x < c.box.max.x; ++x)
                if (tree.picture.at(x, y).r < 100)
                {
                    ++pixels;
                    ink.min.x = std::min(ink.min.x, x);
                    ink.min.y = std::min(ink.min.y, y);
                    ink.max.x = std::max(ink.max.x, x + 1);
                    ink.max.y = std::max(ink.max.y, y + 1);
                }
        SCOPED_TRACE(c.text);
        ASSERT_GT(pixels, 50);
        EXPECT_NEAR(ink.min.x + ink.max.x, c.box.min.x + c.box.max.x, 3);
        EXPECT_NEAR(ink.min.y + ink.max.y, c.box.min.y + c.box.max.y, 3);
        // Nothing outside the label.
        for (int32_t x = c.box.min.x - 5; x < c.box.max.x + 5; ++x)
        {
            EXPECT_EQ(tree.picture.at(x, c.box.min.y - 1), background);
            EXPECT_EQ(tree.picture.at(x, c.box.max.y), background);
        }

        // Drawn in two halves it looks the same.
        std::vector<RGBA> whole;
        for (int32_t y = c.box.min.y; y < c.box.max.y; ++y)
            for (int32_t x = c.box.min.x; x < c.box.max.x; ++x)
                whole.push_back(tree.picture.at(x, y));
        const int32_t mid = (c.box.min.x + c.box.max.x) / 2 + 1;
        tree.draw(label, background,
                  {Box{c.box.min, {mid, c.box.max.y}}, Box{{mid, c.box.min.y}, c.box.max}});
        std::vector<RGBA> halves;
        for (int32_t y = c.box.min.y; y < c.box.max.y; ++y)
            for (int32_t x = c.box.min.x; x < c.box.max.x; ++x)
                halves.push_back(tree.picture.at(x, y));
        EXPECT_EQ(halves, whole);
    }
}

// The host automates "Mix" on its own thread while the editor draws the mix label: every
// text drawn is a whole one, and the label ends on the last value.
TEST_F(Labels, ConcurrentAutomationWhileDrawing)
{
    UIAdvParamLabel* mix = addLabel(kLabels[12]);
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i <= 3000; ++i)
            tree.client->param(paramMix)->setFromHost(double(i % 101) / 100.0);
        done = true;
    });
    bool whole = true;
    int frames = 0;
    Vec<Box> rects;
    while (!done.load() || frames == 0)
    {
        const std::string text = mix->displayText();
        const size_t digits = text.find(' ');
        const bool wellFormed = digits >= 1 && digits <= 3 && text.substr(digits) == " %" &&
                                text.find_first_not_of("0123456789") == digits;
        if (!wellFormed && whole)
        {
            whole = false;
            ADD_FAILURE() << "drawn text \"" << text << "\"";
        }
        tree.draw(mix);
        tree.ctx.applyPendingDirty(tree.root);
        rects.clearContents();
        tree.ctx.dirtyListRaw().pullAllRectangles(rects);
        ++frames;
    }
    host.join();
    EXPECT_STREQ(mix->displayText(), "71 %"); // 3000 % 101 = 71
}

} // namespace
