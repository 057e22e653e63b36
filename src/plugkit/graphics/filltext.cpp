/*
 * Draws UTF-8 text into an RGBA image and reports which pixels such a draw would touch. fillText
 * and textInkBounds both reject positions beyond Font::kMaxPenPosition and split the anchor into
 * an integer pixel and a fraction. They measure the text from (0, 0) and place it with
 * alignedTextOrigin. They then lay it out from the fraction, so each glyph box is relative to the
 * anchor pixel and is moved by the origin. fillText then rasterises each visible glyph through the
 * font's cache and blends its coverage row by row.
 */
#include "plugkit/graphics/filltext.h"

#include <cmath>

#include "plugkit/graphics/font.h"

namespace plugkit
{

Vector alignedTextOrigin(const Box& area, int32_t ix, int32_t iy, HorizontalAlignment hAlign,
                         VerticalAlignment vAlign)
{
    Vector origin{ix, iy};
    // Example: area x from -3 to 40 and ix = 100 give origin.x = 100 - 37 / 2 = 82, so the placed
    // box spans 79 to 122 around the anchor.
    if (hAlign == hAlignCenter) origin.x = ix - (area.min.x + area.max.x) / 2;
    if (vAlign == vAlignTop)
        origin.y = iy - area.min.y;
    else if (vAlign == vAlignCenter)
        origin.y = iy - (area.min.y + area.max.y) / 2;
    return origin;
}

namespace
{

// Coverage m over the destination, rounded with +128 and >> 8 (so full coverage of 255 on
// 255 gives 254); alpha is the text's.
void blendGlyphRow(RGBA* dst, const L8* coverage, int32_t count, RGBA color)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t m = coverage[i].l;
        const uint32_t im = 255 - m;
        RGBA& d = dst[i];
        d.r = uint8_t((color.r * m + d.r * im + 128) >> 8);
        d.g = uint8_t((color.g * m + d.g * im + 128) >> 8);
        d.b = uint8_t((color.b * m + d.b * im + 128) >> 8);
        d.a = color.a;
    }
}

} // namespace

void fillText(ImageRef<RGBA> surface, Font& font, std::string_view text, float fontSizePx,
              float letterSpacing, RGBA textColor, float x, float y, HorizontalAlignment hAlign,
              VerticalAlignment vAlign)
{
    // requestGlyph reads and grows the glyph cache, which needs this mutex; holding it for the
    // whole call serialises all drawing with this font.
    MutexLocker lock(font.mutex());

    // Checked before the floor and the int32_t casts so that the casts stay in range; the
    // comparison is also false for NaN.
    if (!(std::fabs(x) < Font::kMaxPenPosition && std::fabs(y) < Font::kMaxPenPosition)) return;
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = int32_t(fx), iy = int32_t(fy);

    const Box area = font.measureText(text, fontSizePx, letterSpacing);
    const Vector origin = alignedTextOrigin(area, ix, iy, hAlign, vAlign);
    const Box bounds = surface.bounds();

    font.iterateCharacterPositions(
        text, fontSizePx, letterSpacing, x - fx, y - fy,
        [&](int, uint32_t codepoint, const Box& glyphBox, float scale, float xShift, float yShift)
        {
            // Glyphs without outline (spaces) have an empty box and need no bitmap.
            if (glyphBox.width() <= 0 || glyphBox.height() <= 0) return;
            const Box placed = glyphBox.translate(origin);
            const Box dest = placed.intersection(bounds);
            if (dest.empty()) return;
            const ImageRef<L8> bitmap = font.requestGlyph(
                GlyphKey{codepoint, scale, xShift, yShift}, glyphBox.width(), glyphBox.height());
            // A glyph clipped at the left or top reads its bitmap from the clipped offset.
            const int32_t sx = dest.min.x - placed.min.x;
            const int32_t sy = dest.min.y - placed.min.y;
            // The minimums keep reads inside the bitmap as well as inside the clipped destination.
            const int32_t width = std::min(dest.width(), bitmap.width - sx);
            const int32_t height = std::min(dest.height(), bitmap.height - sy);
            for (int32_t row = 0; row < height; ++row)
                blendGlyphRow(surface.scanline(dest.min.y + row) + dest.min.x,
                              bitmap.scanline(sy + row) + sx, width, textColor);
        });
}

Box textInkBounds(const Font& font, std::string_view text, float fontSizePx, float letterSpacing,
                  float x, float y, HorizontalAlignment hAlign, VerticalAlignment vAlign)
{
    Box ink{};
    if (!(std::fabs(x) < Font::kMaxPenPosition && std::fabs(y) < Font::kMaxPenPosition)) return ink;
    const float fx = std::floor(x), fy = std::floor(y);
    const Box area = font.measureText(text, fontSizePx, letterSpacing);
    const Vector origin = alignedTextOrigin(area, int32_t(fx), int32_t(fy), hAlign, vAlign);
    font.iterateCharacterPositions(
        text, fontSizePx, letterSpacing, x - fx, y - fy,
        [&](int, uint32_t, const Box& glyphBox, float, float, float)
        {
            if (glyphBox.width() <= 0 || glyphBox.height() <= 0) return;
            // Unlike measureText, this skips the empty boxes of spaces, so they do not widen the
            // ink.
            ink = ink.expand(glyphBox.translate(origin));
        });
    return ink;
}

} // namespace plugkit
