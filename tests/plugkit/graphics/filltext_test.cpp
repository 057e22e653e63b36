/*
 * Checks fillText, alignedTextOrigin and textInkBounds against the font's own layout and glyph
 * cache. Surface is a plain RGBA buffer. placements rebuilds the glyph keys and surface boxes that
 * a left, baseline call uses: the anchor is floored, its fraction goes to
 * iterateCharacterPositions, and each non-empty box is moved by the aligned origin. Pixel-level
 * checks read cached bitmaps while holding the font's mutex and predict each blended pixel from
 * them. Other cases cover cache keys per sub-pixel shift, clipping at surface edges, malformed
 * UTF-8, out-of-range numbers and two threads sharing one font.
 */
#include "plugkit/graphics/filltext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "fontfile.h"
#include "plugkit/graphics/font.h"

using namespace plugkit;
using testfonts::FontPtr;
using testfonts::makeFont;

namespace
{

struct Surface
{
    int32_t width, height;
    std::vector<RGBA> pixels;

    // Converting to size_t before multiplying keeps w * h out of 32-bit int arithmetic.
    Surface(int32_t w, int32_t h, RGBA fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    ImageRef<RGBA> ref()
    {
        // Rows are contiguous, so the stride is width * 4 and at() indexes y * width + x.
        return ImageRef<RGBA>{width, height, int64_t(width) * 4, pixels.data()};
    }
    RGBA at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
};

// The glyph placements fillText uses for `text` anchored at (x, y).
struct Placement
{
    // Codepoint, scale and the x and y sub-pixel shifts, in the order the cache lookups below use.
    GlyphKey key;
    Box box; // on the surface
};

std::vector<Placement> placements(const Font& font, std::string_view text, float size, float x,
                                  float y, HorizontalAlignment h, VerticalAlignment v)
{
    // The whole-pixel part of the anchor goes to alignment and the fraction goes to layout; x 5.25
    // gives pixel 5 and fraction 0.25.
    const float fx = std::floor(x), fy = std::floor(y);
    const Vector origin =
        alignedTextOrigin(font.measureText(text, size, 0), int32_t(fx), int32_t(fy), h, v);
    std::vector<Placement> out;
    font.iterateCharacterPositions(
        text, size, 0, x - fx, y - fy,
        [&](int, uint32_t cp, const Box& box, float scale, float xs, float ys)
        {
            // Empty boxes, such as spaces, are skipped because they cover no pixel and have no
            // bitmap.
            if (!box.empty()) out.push_back({{cp, scale, xs, ys}, box.translate(origin)});
        });
    return out;
}

} // namespace

TEST(FillText, AlignmentArithmeticOnAGivenBox)
{
    struct Case
    {
        Box area;
        int32_t ix, iy;
        HorizontalAlignment h;
        VerticalAlignment v;
        Vector origin;
    };
    const Box box{{0, -9}, {41, 3}};
    // Centring subtracts the midpoint (min + max) / 2 and top alignment subtracts min.y. With this
    // box, top gives 50 - (-9) = 59. For the second box, both midpoints are (-9 + 2) / 2 and (-8 +
    // 1) / 2, each -3, which gives origin (3, 3).
    const Case cases[] = {
        {box, 100, 50, hAlignCenter, vAlignBaseline, {80, 50}}, // 41 / 2 = 20
        {box, 100, 50, hAlignLeft, vAlignBaseline, {100, 50}},
        {box, 100, 50, hAlignLeft, vAlignTop, {100, 59}},
        {box, 100, 50, hAlignCenter, vAlignCenter, {80, 53}}, // -6 / 2 = -3
        // Halves truncate toward zero: -7 / 2 is -3, not -4.
        {Box{{-9, -8}, {2, 1}}, 0, 0, hAlignCenter, vAlignCenter, {3, 3}},
        // Values other than the centre align left.
        {box, 100, 50, HorizontalAlignment(7), vAlignBaseline, {100, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alignedTextOrigin(c.area, c.ix, c.iy, c.h, c.v), c.origin)
            << c.origin.x << "," << c.origin.y;
}

// Every pixel of each glyph box takes (text * m + destination * (255 - m) + 128) >> 8 and the
// text alpha, also where the coverage m is 0; pixels outside the boxes keep their value.
TEST(FillText, EveryGlyphBoxPixelFollowsTheColourRule)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    struct Case
    {
        RGBA text, background;
    };
    const Case cases[] = {
        {rgba(255, 255, 255, 255), rgba(255, 255, 255, 0)},
        {rgba(255, 128, 0, 200), rgba(0, 64, 255, 255)},
        {rgba(0, 0, 0, 17), rgba(255, 255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        Surface s(80, 48, c.background);
        // The call passes no alignment, and placements below is asked for left and baseline to
        // match it.
        fillText(s.ref(), *font, "Hx7", 32, 0, c.text, 5.25f, 36.5f);

        // The font's mutex is held for the rest of the case while the cache is read directly.
        MutexLocker lock(font->mutex());
        std::vector<bool> inBox(s.pixels.size(), false);
        bool sawFull = false, sawEmpty = false;
        for (const Placement& p :
             placements(*font, "Hx7", 32, 5.25f, 36.5f, hAlignLeft, vAlignBaseline))
        {
            const ImageRef<L8> bitmap = font->cachedGlyph(p.key);
            // A bitmap the same size as its box lets pixel (x, y) read the bitmap at (x - min.x, y
            // - min.y).
            ASSERT_EQ(bitmap.width, p.box.width());
            ASSERT_EQ(bitmap.height, p.box.height());
            for (int32_t y = p.box.min.y; y < p.box.max.y; ++y)
                for (int32_t x = p.box.min.x; x < p.box.max.x; ++x)
                {
                    const uint32_t m = bitmap.at(x - p.box.min.x, y - p.box.min.y).l;
                    // Both coverage extremes must occur, so the rule is checked at m = 255 and at
                    // m = 0.
                    sawFull |= m == 255;
                    sawEmpty |= m == 0;
                    auto mix = [m](uint32_t t, uint32_t d)
                    { return uint8_t((t * m + d * (255 - m) + 128) >> 8); };
                    const RGBA expected{mix(c.text.r, c.background.r),
                                        mix(c.text.g, c.background.g),
                                        mix(c.text.b, c.background.b), c.text.a};
                    ASSERT_EQ(s.at(x, y), expected) << x << "," << y;
                    // Marks the pixel so the loop below can require every unmarked pixel to keep
                    // the background.
                    inBox[size_t(y) * s.width + x] = true;
                }
        }
        EXPECT_TRUE(sawFull);
        EXPECT_TRUE(sawEmpty);
        for (size_t i = 0; i < s.pixels.size(); ++i)
        {
            if (!inBox[i])
            {
                ASSERT_EQ(s.pixels[i], c.background) << i;
            }
        }
    }
}

// The ink bounds are the union of the placed glyph boxes, whatever the anchor's fraction and
// the alignment: every pixel fillText touches lies inside, and the bounds are no larger.
TEST(FillText, InkBoundsHoldEveryPixelTheTextTouches)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    struct Case
    {
        const char* text;
        float size, spacing, x, y;
        HorizontalAlignment h;
        VerticalAlignment v;
    };
    const Case cases[] = {
        {"-120.5 dB", 32.0f, 2.0f, 60.5f, 30.5f, hAlignCenter, vAlignCenter},
        {"-120.5 dB", 20.8f, 1.3f, 60.25f, 30.0f, hAlignCenter, vAlignCenter},
        {"12050 hz", 27.2f, 1.7f, 7.75f, 40.0f, hAlignLeft, vAlignBaseline},
        {"A", 48.0f, 0.0f, 30.0f, 10.0f, hAlignLeft, vAlignTop},
        {"  ", 32.0f, 2.0f, 30.0f, 30.0f, hAlignCenter, vAlignCenter},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Alpha 0 everywhere; the text's alpha 255 marks every pixel it touches.
        Surface s(160, 80, rgba(0, 0, 0, 0));
        fillText(s.ref(), *font, c.text, c.size, c.spacing, rgba(9, 9, 9, 255), c.x, c.y, c.h, c.v);
        // Starts empty; since expand ignores empty operands, the first touched pixel's 1×1 box
        // replaces it.
        Box touched{};
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x)
                if (s.at(x, y).a == 255) touched = touched.expand(Box{{x, y}, {x + 1, y + 1}});
        // For "  " nothing is touched, so the ink bounds must equal the empty starting box as
        // well.
        const Box ink = textInkBounds(*font, c.text, c.size, c.spacing, c.x, c.y, c.h, c.v);
        EXPECT_EQ(ink, touched) << ink.min.x << " " << ink.max.x << " / " << touched.min.x << " "
                                << touched.max.x;
    }
}

TEST(FillText, FullCoverageAndZeroCoverageOnWhiteBothGive254)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    Surface s(40, 40, rgba(255, 255, 255, 255));
    // White text over white: every m gives (255·m + 255·(255 − m) + 128) >> 8 = 65153 >> 8 = 254,
    // so the whole box reads 254 with the text's alpha 90.
    fillText(s.ref(), *font, "H", 32, 0, rgba(255, 255, 255, 90), 4, 34);
    MutexLocker lock(font->mutex());
    const std::vector<Placement> p = placements(*font, "H", 32, 4, 34, hAlignLeft, vAlignBaseline);
    ASSERT_EQ(p.size(), 1u);
    const ImageRef<L8> bitmap = font->cachedGlyph(p[0].key);
    bool sawFull = false, sawEmpty = false;
    for (int32_t y = 0; y < bitmap.height; ++y)
        for (int32_t x = 0; x < bitmap.width; ++x)
        {
            sawFull |= bitmap.at(x, y).l == 255;
            sawEmpty |= bitmap.at(x, y).l == 0;
        }
    // Without both extremes in the bitmap, the uniform 254 below would not show that full and zero
    // coverage agree.
    EXPECT_TRUE(sawFull && sawEmpty);
    for (int32_t y = p[0].box.min.y; y < p[0].box.max.y; ++y)
        for (int32_t x = p[0].box.min.x; x < p[0].box.max.x; ++x)
            ASSERT_EQ(s.at(x, y), rgba(254, 254, 254, 90)) << x << "," << y;
}

TEST(FillText, EmptyStringAndSpacesDrawNothingAndRequestNoBitmap)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    Surface s(40, 40, rgba(1, 2, 3, 4));
    const std::vector<RGBA> before = s.pixels;
    for (const char* text : {"", " ", "   "})
        fillText(s.ref(), *font, text, 20, 0, rgba(255, 0, 0, 255), 20, 20, hAlignCenter,
                 vAlignCenter);
    EXPECT_EQ(s.pixels, before);
    MutexLocker lock(font->mutex());
    // An empty cache shows that neither the empty string nor spaces asked the font for any glyph
    // bitmap.
    EXPECT_EQ(font->cachedGlyphCount(), 0u);
}

// The bitmap depends on the sub-pixel position: half a pixel apart, the same text needs its
// own bitmaps; the same position again adds none.
TEST(FillText, HalfPixelApartUsesDifferentCachedBitmaps)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    Surface s(64, 40, rgba(0, 0, 0, 255));
    const float scale = font->scaleForSize(24);
    fillText(s.ref(), *font, "A", 24, 0, rgba(255, 255, 255, 255), 10.0f, 30);
    fillText(s.ref(), *font, "A", 24, 0, rgba(255, 255, 255, 255), 10.5f, 30);
    // x 10.0 and x 30.0 both have fraction 0, so they share one bitmap. x 10.5 adds a second
    // bitmap under shift 0.5, which makes the count 2.
    fillText(s.ref(), *font, "A", 24, 0, rgba(255, 255, 255, 255), 30.0f, 30);
    MutexLocker lock(font->mutex());
    EXPECT_EQ(font->cachedGlyphCount(), 2u);
    // The keys are rebuilt with the scale for size 24 and shifts (0, 0) and (0.5, 0). The lookups
    // return non-empty bitmaps only if fillText stored entries under those exact keys.
    const ImageRef<L8> whole = font->cachedGlyph({'A', scale, 0.0f, 0.0f});
    const ImageRef<L8> half = font->cachedGlyph({'A', scale, 0.5f, 0.0f});
    ASSERT_FALSE(whole.empty());
    ASSERT_FALSE(half.empty());
    EXPECT_NE(whole.pixels, half.pixels);
    // A width difference already counts as differing; otherwise the pixels are compared one by
    // one.
    bool differ = whole.width != half.width;
    for (int32_t y = 0; !differ && y < whole.height; ++y)
        for (int32_t x = 0; x < whole.width; ++x)
            differ |= whole.at(x, y) != half.at(x, y);
    EXPECT_TRUE(differ);
}

// A text cut by any edge of the surface shows exactly the part of it that a large surface
// shows there: clipped glyphs read their bitmaps from the clipped offset.
TEST(FillText, TextCutByTheSurfaceEdgesShowsTheMatchingPart)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    // Both the anchor and the sampled window move by the margin. Equal pixels therefore show that
    // clipping on the small surface picks the same part of each bitmap.
    const int32_t margin = 40;
    struct Case
    {
        const char* name;
        float x, y;
    };
    const Case cases[] = {
        {"cut at the left", -9.5f, 20.0f},  {"cut at the top", 6.0f, 8.25f},
        {"cut at the right", 12.0f, 22.0f}, {"cut at the bottom", 3.0f, 30.5f},
        {"top-left corner", -7.0f, 4.0f},   {"wholly outside", -60.0f, 20.0f},
    };
    for (const Case& c : cases)
    {
        Surface small(24, 24, rgba(10, 20, 30, 255));
        Surface large(24 + 2 * margin, 24 + 2 * margin, rgba(10, 20, 30, 255));
        fillText(small.ref(), *font, "WAg", 26, 0, rgba(250, 240, 0, 255), c.x, c.y);
        fillText(large.ref(), *font, "WAg", 26, 0, rgba(250, 240, 0, 255), c.x + margin,
                 c.y + margin);
        for (int32_t y = 0; y < 24; ++y)
            for (int32_t x = 0; x < 24; ++x)
                ASSERT_EQ(small.at(x, y), large.at(x + margin, y + margin))
                    << c.name << " at " << x << "," << y;
    }
}

TEST(FillText, MalformedUtf8DrawsTheMissingGlyph)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    Surface bad(40, 40, rgba(0, 0, 0, 255)), replacement(40, 40, rgba(0, 0, 0, 255)),
        missing(40, 40, rgba(0, 0, 0, 255));
    // A lone 0xC3 starts a two-byte sequence with nothing after it. It must draw exactly like
    // U+FFFD and like U+E000, which both fall back to the missing glyph.
    fillText(bad.ref(), *font, "\xC3", 24, 0, rgba(255, 255, 255, 255), 8, 30);
    fillText(replacement.ref(), *font, "\xEF\xBF\xBD", 24, 0, rgba(255, 255, 255, 255), 8, 30);
    fillText(missing.ref(), *font, "\xEE\x80\x80", 24, 0, rgba(255, 255, 255, 255), 8, 30);
    EXPECT_EQ(bad.pixels, replacement.pixels);
    EXPECT_EQ(bad.pixels, missing.pixels);
    // The missing glyph must actually ink pixels, so the equal results cannot come from drawing
    // nothing.
    EXPECT_NE(bad.pixels, Surface(40, 40, rgba(0, 0, 0, 255)).pixels);
}

TEST(FillText, OddInputDrawsNothing)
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
        {"NaN x", 20, 0, nan, 20},
        {"infinite y", 20, 0, 10, inf},
        {"huge x", 20, 0, -3e9f, 20},
        {"NaN size", nan, 0, 10, 20},
        {"negative size", -20, 0, 10, 20},
        {"huge size", 1e12f, 0, 10, 20},
        {"infinite spacing", 20, inf, 10, 20},
    };
    for (const Case& c : cases)
    {
        Surface s(40, 40, rgba(0, 0, 0, 255));
        // Each case draws centred "Ab" on a fresh surface, and the surface must still equal an
        // untouched one.
        fillText(s.ref(), *font, "Ab", c.size, c.spacing, rgba(255, 255, 255, 255), c.x, c.y,
                 hAlignCenter, vAlignCenter);
        EXPECT_EQ(s.pixels, Surface(40, 40, rgba(0, 0, 0, 255)).pixels) << c.name;
    }
}

// Two threads draw with one font at once (the glyph cache grows under both); each result is
// the one a single thread gets.
TEST(FillTextConcurrent, TwoThreadsDrawWithOneFont)
{
    FontPtr font = makeFont(testfonts::editorFontBytes());
    const char* texts[2] = {"Input -12.5 dB", "Output 0.8 s"};
    auto draw = [&](int t, Font& f, Surface& s)
    {
        // Sizes 12 to 35 and x steps of an eighth pixel give many distinct cache keys, so the
        // cache keeps growing while both threads draw.
        for (int i = 0; i < 24; ++i)
            fillText(s.ref(), f, texts[t], 12.0f + float(i), 0.5f, rgba(255, 200, 100, 255),
                     60.0f + 0.125f * float(i), 8.0f + 1.5f * float(i), hAlignCenter, vAlignCenter);
    };

    std::vector<Surface> expected;
    for (int t = 0; t < 2; ++t)
    {
        // Each expected surface is drawn serially with its own font, so its cache is shared with
        // no other thread.
        FontPtr own = makeFont(testfonts::editorFontBytes());
        expected.emplace_back(120, 60, rgba(0, 0, 0, 255));
        draw(t, *own, expected.back());
    }

    // Each thread writes only its own surface and shares just the font, whose cache is filled from
    // both threads.
    std::vector<Surface> got(2, Surface(120, 60, rgba(0, 0, 0, 255)));
    std::thread a([&] { draw(0, *font, got[0]); });
    std::thread b([&] { draw(1, *font, got[1]); });
    // Both threads are joined before their surfaces are compared.
    a.join();
    b.join();
    EXPECT_EQ(got[0].pixels, expected[0].pixels);
    EXPECT_EQ(got[1].pixels, expected[1].pixels);
}
