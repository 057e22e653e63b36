#include "plugkit/graphics/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fontfile.h"

using namespace plugkit;
using testfonts::FontPtr;
using testfonts::makeFont;

namespace
{

struct Placed
{
    int index;
    uint32_t codepoint;
    Box box;
    float scale, xShift, yShift;
};

std::vector<Placed> layout(const Font& font, std::string_view text, float size, float spacing,
                           float x, float y)
{
    std::vector<Placed> out;
    font.iterateCharacterPositions(
        text, size, spacing, x, y,
        [&](int i, uint32_t cp, const Box& box, float scale, float xShift, float yShift) {
            out.push_back({i, cp, box, scale, xShift, yShift});
        });
    return out;
}

const stbtt_fontinfo* infoOf(const std::vector<uint8_t>& bytes, stbtt_fontinfo& info)
{
    stbtt_InitFont(&info, bytes.data(), 0);
    return &info;
}

} // namespace

TEST(Font, MetricsComeFromTheHheaTable)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    EXPECT_EQ(font->ascent(), 1968);
    EXPECT_EQ(font->descent(), -426);
    EXPECT_EQ(font->lineGap(), 0);
    // The size spans ascent to descent.
    EXPECT_FLOAT_EQ(font->scaleForSize(23.94f), 23.94f / 2394.0f);
}

TEST(Font, UnparsableFileIsFatal)
{
    const std::vector<uint8_t>& good = testfonts::editorFontBytes();
    const std::vector<uint8_t> cut(good.begin(), good.begin() + 64);
    const std::vector<uint8_t> garbage(4096, 0x5A);
    EXPECT_DEATH(makeFont(cut), "cannot be parsed");
    EXPECT_DEATH(makeFont(garbage), "cannot be parsed");
}

TEST(Font, EmptyStringLaysOutNothingAndMeasuresEmpty)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    EXPECT_TRUE(layout(*font, "", 32, 0, 10, 10).empty());
    EXPECT_EQ(font->measureText("", 32, 0), Box{});
}

// Pens advance by advance x scale + letter spacing; kerning moves the pen of the second
// character of a kerned pair.
TEST(Font, PenAdvancesByAdvanceKerningAndLetterSpacing)
{
    const std::vector<uint8_t>& bytes = testfonts::dejaVuBytes();
    FontPtr font = makeFont(bytes);
    stbtt_fontinfo info;
    infoOf(bytes, info);
    const float size = 30.0f, spacing = 2.25f;
    const float scale = font->scaleForSize(size);

    // Spaces have empty boxes at their pen positions.
    int spaceAdvance, lsb;
    stbtt_GetCodepointHMetrics(&info, ' ', &spaceAdvance, &lsb);
    const std::vector<Placed> spaces = layout(*font, "   ", size, spacing, 0.0f, 5.0f);
    ASSERT_EQ(spaces.size(), 3u);
    float pen = 0.0f;
    for (const Placed& p : spaces)
    {
        EXPECT_TRUE(p.box.empty());
        EXPECT_EQ(p.box.min, (Vector{int32_t(std::floor(pen)), 5}));
        EXPECT_EQ(p.box.min, p.box.max);
        pen += float(spaceAdvance) * scale + spacing;
    }

    const int kern = stbtt_GetCodepointKernAdvance(&info, 'A', 'V');
    ASSERT_NE(kern, 0);
    int advanceA;
    stbtt_GetCodepointHMetrics(&info, 'A', &advanceA, &lsb);
    const float penV = float(advanceA) * scale + spacing + float(kern) * scale;
    const std::vector<Placed> pair = layout(*font, "AV", size, spacing, 0.0f, 0.0f);
    const std::vector<Placed> alone = layout(*font, "V", size, spacing, penV, 0.0f);
    ASSERT_EQ(pair.size(), 2u);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(pair[1].box, alone[0].box);
    EXPECT_EQ(pair[1].xShift, alone[0].xShift);
}

// Positions split into a pixel and an eighth-pixel shift, rounded to the nearest eighth with
// halves away from zero; a fraction just below 1 gives the shift 1.
TEST(Font, SubPixelShiftsAreEighths)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    struct Case
    {
        float position;
        int32_t pixel;
        float shift;
    };
    const Case cases[] = {
        {10.0f, 10, 0.0f},     {10.5f, 10, 0.5f},  {10.0625f, 10, 0.125f}, {10.05f, 10, 0.0f},
        {10.1875f, 10, 0.25f}, {10.99f, 10, 1.0f}, {-0.3f, -1, 0.75f},     {-2.0f, -2, 0.0f},
    };
    for (const Case& c : cases)
    {
        const std::vector<Placed> atX = layout(*font, " ", 20, 0, c.position, 0.0f);
        const std::vector<Placed> atY = layout(*font, " ", 20, 0, 0.0f, c.position);
        ASSERT_EQ(atX.size(), 1u);
        ASSERT_EQ(atY.size(), 1u);
        EXPECT_EQ(atX[0].box.min.x, c.pixel) << c.position;
        EXPECT_EQ(atX[0].xShift, c.shift) << c.position;
        EXPECT_EQ(atY[0].box.min.y, c.pixel) << c.position;
        EXPECT_EQ(atY[0].yShift, c.shift) << c.position;
    }
}

// The glyph box is the outline's box scaled, shifted and widened to whole pixels, placed at
// the pen's pixel; U+FFFD, which the editor's font lacks, uses glyph 0.
TEST(Font, GlyphBoxesAndMissingCharacters)
{
    const std::vector<uint8_t>& bytes = testfonts::editorFontBytes();
    FontPtr font = makeFont(bytes);
    stbtt_fontinfo info;
    infoOf(bytes, info);
    const std::vector<Placed> h = layout(*font, "H", 32, 0, 7.5f, 40.25f);
    ASSERT_EQ(h.size(), 1u);
    int bx0, by0, bx1, by1;
    stbtt_GetGlyphBitmapBoxSubpixel(&info, stbtt_FindGlyphIndex(&info, 'H'), h[0].scale, h[0].scale,
                                    0.5f, 0.25f, &bx0, &by0, &bx1, &by1);
    EXPECT_EQ(h[0].box, (Box{{7 + bx0, 40 + by0}, {7 + bx1, 40 + by1}}));
    EXPECT_LT(h[0].box.min.y, 40);
    EXPECT_GT(h[0].box.height(), 16);

    EXPECT_EQ(stbtt_FindGlyphIndex(&info, 0xFFFD), 0);
    const std::vector<Placed> bad = layout(*font, "\xFF", 32, 0, 0, 0);
    const std::vector<Placed> missing = layout(*font, "\xEE\x80\x80", 32, 0, 0, 0); // U+E000
    ASSERT_EQ(bad.size(), 1u);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(bad[0].codepoint, 0xFFFDu);
    EXPECT_FALSE(bad[0].box.empty());
    EXPECT_EQ(bad[0].box, missing[0].box);
}

TEST(Font, MeasureIsTheUnionOfTheGlyphBoxesFromTheOrigin)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    for (const char* text : {"Gain 12.5 dB", "Vq", " x ", "-"})
    {
        Box expected;
        bool first = true;
        for (const Placed& p : layout(*font, text, 24, 1.5f, 0, 0))
        {
            if (first)
                expected = p.box;
            else
                expected = Box{
                    {std::min(expected.min.x, p.box.min.x), std::min(expected.min.y, p.box.min.y)},
                    {std::max(expected.max.x, p.box.max.x), std::max(expected.max.y, p.box.max.y)}};
            first = false;
        }
        EXPECT_EQ(font->measureText(text, 24, 1.5f), expected) << text;
    }
    // Trailing spaces widen the box up to the last one's pen position.
    EXPECT_GT(font->measureText("x   ", 24, 0).max.x, font->measureText("x", 24, 0).max.x);
}

// Sizes, spacings and positions that could not be drawn lay out nothing rather than
// overflowing the pixel arithmetic or asking for gigantic glyph bitmaps.
TEST(Font, OddSizesAndPositionsLayOutNothing)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float size, spacing, x, y;
    };
    const Case cases[] = {
        {"zero size", 0, 0, 0, 0},    {"negative size", -12, 0, 0, 0},
        {"NaN size", nan, 0, 0, 0},   {"infinite size", inf, 0, 0, 0},
        {"huge size", 1e9f, 0, 0, 0}, {"NaN spacing", 12, nan, 0, 0},
        {"NaN x", 12, 0, nan, 0},     {"infinite y", 12, 0, 0, -inf},
        {"huge x", 12, 0, 3e9f, 0},   {"huge y", 12, 0, 0, -1e20f},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(layout(*font, "AB", c.size, c.spacing, c.x, c.y).empty()) << c.name;
        if (c.x == 0 && c.y == 0) // measuring lays out from (0, 0)
        {
            EXPECT_EQ(font->measureText("AB", c.size, c.spacing), Box{}) << c.name;
        }
    }
    // A spacing that carries the pen out of range stops the layout there.
    EXPECT_EQ(layout(*font, "ABC", 12, 1e30f, 0, 0).size(), 1u);
}
