// The meters' printed marks against the meters as vellox-shot draws them, at the six scales:
// a steady level of each mark's dBFS, sent through the feed that --meter-in and --meter-out
// use, lights the column up to the LED beside that mark; and the unfolded preset menu hides
// every mark.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "captions.h"
#include "editor/bargraphleds.h"
#include "editor/layout.h"
#include "editorshot.h"
#include "plugkit/graphics/font.h"

namespace vellox::shot
{
namespace
{

using plugkit::Box;

struct Mark
{
    ElementId meter;
    float db;
    float centreY; // on the reference grid
    Box ink;       // on the reference grid, grown to whole pixels
};

// The marks as the picture generator prints them on the background.
std::vector<Mark> printedMarks()
{
    std::ifstream in(VELLOX_FONT_FILE, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    plugkit::Font font(file.data(), file.size());
    const assetgen::CaptionLayout layout = assetgen::layoutCaptions(font, 2);
    const int32_t s = layout.scale;
    const Box input = layoutElement(ElementId::inputMeter).box;
    const Box output = layoutElement(ElementId::outputMeter).box;
    std::vector<Mark> marks;
    for (const assetgen::PlacedText& t : layout.texts)
    {
        if (t.style != assetgen::CaptionStyle::meterMark) continue;
        // Input marks start right of the input meter, output marks end left of the output meter.
        const bool isInput = t.ink.min.x == (input.max.x + assetgen::kCaptionClearance + 1) * s;
        const bool isOutput = t.ink.max.x == (output.min.x - assetgen::kCaptionClearance - 1) * s;
        EXPECT_NE(isInput, isOutput) << t.text;
        // The ink box holds the light copy one pixel below the text.
        const float centre = float(t.ink.min.y + t.ink.max.y - s) / 2.0f / float(s);
        marks.push_back({isInput ? ElementId::inputMeter : ElementId::outputMeter,
                         float(std::atof(t.text.c_str())), centre, assetgen::toReferenceGrid(t.ink, s)});
    }
    return marks;
}

int colourDistance(plugkit::RGBA a, plugkit::RGBA b)
{
    return std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) + std::abs(int(a.b) - int(b.b));
}

} // namespace

TEST(MeterMarks, EachMarksLevelLightsTheColumnUpToItsLed)
{
    const std::vector<Mark> marks = printedMarks();
    ASSERT_EQ(marks.size(), assetgen::meterMarkLevels(6.0f).size() + assetgen::meterMarkLevels(12.0f).size());
    EditorShot shot;
    for (const float scale : kLayoutScales)
    {
        shot.open(scale);
        const Picture dark = shot.picture();
        for (const ElementId id : {ElementId::inputMeter, ElementId::outputMeter})
        {
            const LayoutElement& meter = layoutElement(id);
            const bool isInput = id == ElementId::inputMeter;
            auto feed = [&](double db) {
                shot.feedMeters(isInput ? std::optional<double>(db) : std::nullopt,
                                isInput ? std::nullopt : std::optional<double>(db));
                return shot.picture();
            };
            const Box box = scaleLayoutBox(meter.box, scale);
            const float w = float(box.width()), h = float(box.height());
            const int32_t x = box.min.x + int32_t(ledCenterX(w, 0));
            auto ledY = [&](int32_t j) { return float(box.min.y) + ledCenterY(w, h, j); };
            for (const Mark& mark : marks)
            {
                if (mark.meter != id) continue;
                SCOPED_TRACE(testing::Message() << "scale " << scale << (isInput ? " input " : " output ")
                                                << mark.db << " dBFS");
                const Picture lit = feed(mark.db);
                auto lightOf = [&](const Picture& p, int32_t j) {
                    const int32_t y = int32_t(ledY(j));
                    return colourDistance(p.at(x, y), dark.at(x, y));
                };
                // The topmost LED the level lights at all (the top one never lights)...
                int32_t top = -1;
                for (int32_t j = 1; j < kLedPositions && top < 0; ++j)
                    if (isLed(j, LedGroups{}) && lightOf(lit, j) > 0) top = j;
                ASSERT_GE(top, 0);
                // ...counts when it is lit at least as much as at the level that lights it half
                // (1/128 of the scale above its onset at 1 - j / 63); else the next LED does.
                const float half = 1.0f - float(top) / 63.0f + 1.0f / 128.0f;
                if (lightOf(lit, top) < lightOf(feed(meter.minDb + half * (meter.maxDb - meter.minDb)), top))
                    do ++top; while (!isLed(top, LedGroups{}));
                const float pitch = ledPitch(h);
                EXPECT_LE(std::fabs(ledY(top) - mark.centreY * scale), pitch / 2.0f)
                    << "top lit LED " << top << " at " << ledY(top) << ", mark at " << mark.centreY * scale;
            }
        }
    }
}

// Unfolded, the preset menu's cells cover every mark, with a pixel to spare for the spread of
// the background's resampling, at every scale.
TEST(MeterMarks, TheUnfoldedPresetMenuHidesEveryMark)
{
    const std::vector<Mark> marks = printedMarks();
    const LayoutElement& menu = layoutElement(ElementId::presetMenu);
    for (const float scale : kLayoutScales)
    {
        Box cells = scaleLayoutBox(menu.box, scale);
        const int32_t cell = cells.height() / menu.items; // the menu's whole cells
        cells.max.y = cells.min.y + menu.items * cell;
        for (const Mark& m : marks)
        {
            const Box ink{{int32_t(std::floor(float(m.ink.min.x) * scale)) - 1,
                           int32_t(std::floor(float(m.ink.min.y) * scale)) - 1},
                          {int32_t(std::ceil(float(m.ink.max.x) * scale)) + 1,
                           int32_t(std::ceil(float(m.ink.max.y) * scale)) + 1}};
            EXPECT_TRUE(cells.contains(ink)) << "scale " << scale << ", mark " << m.db;
        }
    }
}

} // namespace vellox::shot
