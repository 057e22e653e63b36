#include "captions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "background.h"
#include "editor/layout.h"
#include "plugkit/graphics/font.h"

using namespace vellox;
using namespace vellox::assetgen;
using plugkit::Box;

namespace
{

class CaptionsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::ifstream in(VELLOX_FONT_FILE, std::ios::binary);
        fontFile_ = new std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(fontFile_->empty());
        font_ = new plugkit::Font(fontFile_->data(), fontFile_->size());
    }
    static void TearDownTestSuite()
    {
        delete font_;
        delete fontFile_;
    }

    static plugkit::Font& font() { return *font_; }

private:
    static std::vector<uint8_t>* fontFile_;
    static plugkit::Font* font_;
};

std::vector<uint8_t>* CaptionsTest::fontFile_ = nullptr;
plugkit::Font* CaptionsTest::font_ = nullptr;

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

} // namespace

TEST_F(CaptionsTest, TheEditorsCaptionsAreClearOfEveryElement)
{
    const CaptionLayout layout = layoutCaptions(font(), 2);
    EXPECT_EQ(joined(checkCaptions(layout)), "");
    EXPECT_EQ(layout.texts.size() - captionRules().size(), meterMarkLevels(6.0f).size() + meterMarkLevels(12.0f).size())
        << "one mark per level on each meter";
}

// The check itself: a caption placed where it must not be is reported, naming what it meets.
TEST_F(CaptionsTest, CheckReportsCaptionsThatComeNearAnElementOrLeaveTheirGround)
{
    struct Case
    {
        CaptionRule rule;
        const char* expected; // part of a reported line; null: nothing reported for it
    };
    const Case cases[] = {
        {{"QQ", CaptionStyle::knobName, ElementId::mixLabel, Side::above, -40}, "mix knob"},
        {{"QQ", CaptionStyle::barTitle, ElementId::limiterSwitch, Side::left, 2}, "limiter switch"},
        {{"QQ", CaptionStyle::barTitle, ElementId::limiterSwitch, Side::left, 3}, nullptr},
        {{"QQ", CaptionStyle::knobName, ElementId::limiterSwitch, Side::left, 12}, "not meant for the bottom bar"},
        {{"QQ", CaptionStyle::barTitle, ElementId::mixKnob, Side::below, 12}, "meant for the bottom bar"},
        // Only the meters' own marks may lie under the preset menu's list.
        {{"QQ", CaptionStyle::knobName, ElementId::inputMeter, Side::right, 6}, "preset menu"},
        {{"QQ", CaptionStyle::knobName, ElementId::presetMenu, Side::above, 40}, "leaves the panel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected != nullptr ? c.expected : "clear");
        std::string mine;
        for (const std::string& line : checkCaptions(layoutCaptions(font(), 2, {c.rule})))
            if (line.find("\"QQ\"") != std::string::npos) mine += line + "\n";
        if (c.expected == nullptr)
            EXPECT_EQ(mine, "");
        else
            EXPECT_NE(mine.find(c.expected), std::string::npos) << mine;
    }
}

// A mark that would show beside the unfolded preset list (where the output meter's marks
// stood once, right of the meter) is reported.
TEST_F(CaptionsTest, CheckReportsAMarkReachingPastThePresetList)
{
    CaptionLayout layout = layoutCaptions(font(), 2);
    PlacedText& mark = layout.texts.back();
    ASSERT_TRUE(mark.underPresetList);
    const Box output = layoutElement(ElementId::outputMeter).box;
    mark.ink = mark.ink.translate(plugkit::Vector{(output.max.x + 4) * layout.scale - mark.ink.min.x, 0});
    const std::string problems = joined(checkCaptions(layout));
    EXPECT_NE(problems.find("\"" + mark.text + "\" "), std::string::npos) << problems;
    EXPECT_NE(problems.find("reaches past the preset menu's unfolded list"), std::string::npos) << problems;
}

// Marks stand at the height of the topmost LED that a steady level lights at least half:
// the LED whose onset lies 1/64 of the scale or more below the level (on the input meter LED
// j starts to light at -119 + 125 (1 - j/63) dB, on the output meter at -119 + 131 (1 - j/63)
// dB), or the first LED below a gap. LED j's centre is 45 + (j + 0.9) x 7.425 + 1.2. The input
// meter's marks stand to its right, the output meter's to its left.
TEST_F(CaptionsTest, MeterMarksStandBesideTheTopLedTheirLevelLights)
{
    struct Case
    {
        ElementId meter;
        const char* text;
        int led;
    };
    const Case cases[] = {
        {ElementId::inputMeter, "0", 4},    {ElementId::inputMeter, "-6", 8},
        {ElementId::inputMeter, "-12", 10}, {ElementId::inputMeter, "-96", 52},
        {ElementId::outputMeter, "+6", 4},  {ElementId::outputMeter, "0", 8},
        {ElementId::outputMeter, "-12", 13}, {ElementId::outputMeter, "-48", 30},
    };
    const CaptionLayout layout = layoutCaptions(font(), 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Box meter = layoutElement(c.meter).box;
        const bool right = c.meter == ElementId::inputMeter;
        int found = 0;
        for (const PlacedText& t : layout.texts)
        {
            if (t.text != c.text || t.style != CaptionStyle::meterMark) continue;
            const Box ink = toReferenceGrid(t.ink, layout.scale);
            const bool beside = right ? ink.min.x >= meter.max.x && ink.min.x <= meter.max.x + 10
                                      : ink.max.x <= meter.min.x && ink.max.x >= meter.min.x - 10;
            if (!beside) continue;
            ++found;
            // The ink box holds the light copy one pixel below the text.
            const double centre = (double(t.ink.min.y) + double(t.ink.max.y - layout.scale)) / 2.0 / layout.scale;
            EXPECT_NEAR(centre, 45.0 + (c.led + 0.9) * 7.425 + 1.2, 1.0);
        }
        EXPECT_EQ(found, 1);
    }
}

// Drawn with and without its printed layer, the background differs nowhere inside or at
// the edge of an element's box (the preset menu's list excepted: it unfolds over the
// meters' marks; its folded first row, 28 pixels high, is checked), while every caption
// shows somewhere.
TEST_F(CaptionsTest, NoPrintedInkReachesAnElementBox)
{
    const Image printed = drawBackground(font());
    const Image bare = drawBackground(font(), BackgroundOptions{.printed = false});
    ASSERT_EQ(printed.width, kLayoutWidth);
    ASSERT_EQ(printed.height, kLayoutHeight);
    for (const LayoutElement& e : kLayout)
    {
        Box box = e.id == ElementId::presetMenu ? foldedBox(e) : e.box;
        box = Box{{box.min.x - 1, box.min.y - 1}, {box.max.x + 1, box.max.y + 1}}.clip(kLayoutWidth, kLayoutHeight);
        int differing = 0;
        for (int32_t y = box.min.y; y < box.max.y; ++y)
            for (int32_t x = box.min.x; x < box.max.x; ++x)
                if (!(printed.at(x, y) == bare.at(x, y))) ++differing;
        EXPECT_EQ(differing, 0) << "element " << size_t(e.id);
    }
    const CaptionLayout layout = layoutCaptions(font(), 2);
    for (const PlacedText& t : layout.texts)
    {
        const Box ink = toReferenceGrid(t.ink, layout.scale);
        int differing = 0;
        for (int32_t y = ink.min.y; y < ink.max.y; ++y)
            for (int32_t x = ink.min.x; x < ink.max.x; ++x)
                if (!(printed.at(x, y) == bare.at(x, y))) ++differing;
        EXPECT_GT(differing, 0) << t.text;
    }
}
