#pragma once
// Font: one TrueType font, used at any pixel size. It lays out UTF-8 text with the font's
// kerning, extra letter spacing and 1/8-pixel glyph positions, measures it, and keeps every
// glyph bitmap it rasterises in a cache that only grows. fillText (filltext.h) draws with it.
//
// Sizes are in pixels from the ascent line to the descent line (not an em size). Y grows
// downward: glyph boxes above the baseline have negative y relative to it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <stb/stb_truetype.h>

#include "plugkit/core/btree.h"
#include "plugkit/core/mutex.h"
#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"
#include "plugkit/graphics/glyphkey.h"
#include "plugkit/graphics/imageref.h"
#include "plugkit/graphics/utf8.h"

namespace plugkit
{

class Font
{
public:
    // Text larger than this is not laid out: a glyph bitmap of such a size would take
    // gigabytes, and pen positions further out than kMaxPenPosition would leave the range
    // of pixel coordinates. Both only come from odd input; such text draws nothing.
    static constexpr float kMaxFontSizePx = 2048.0f;
    static constexpr float kMaxPenPosition = 16777216.0f; // 2^24 pixels

    // [main thread] Keeps `data` (not copied: it must outlive the font) and reads the first
    // font of the file. A file that cannot be parsed is fatal.
    Font(const uint8_t* data, size_t length);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The font file (not owned), e.g. for readFontCopyrightNotice.
    const uint8_t* fontData() const { return fontData_; }
    size_t fontDataLength() const { return fontDataLength_; }

    // From the `hhea` table, in font units.
    int32_t ascent() const { return ascent_; }
    int32_t descent() const { return descent_; }
    int32_t lineGap() const { return lineGap_; }

    // Font units to pixels for a font size.
    float scaleForSize(float fontSizePx) const { return fontSizePx / float(ascent_ - descent_); }

    // [any thread] Lays out `text` with the pen starting at (x, y) and calls
    // callback(index, codepoint, glyphBox, scale, xShift, yShift) for every character, in
    // order; glyphBox is the glyph's pixel box, empty at the pen position for a glyph without
    // outline (a space). Takes no lock.
    template <class Callback>
    void iterateCharacterPositions(std::string_view text, float fontSizePx, float letterSpacing,
                                   float x, float y, Callback&& callback) const;

    // [any thread] Bounding box of the glyph boxes of `text` laid out from (0, 0); the empty
    // box (0, 0)-(0, 0) for an empty string. Takes no lock.
    Box measureText(std::string_view text, float fontSizePx, float letterSpacing) const;

    // The coverage bitmap of the glyph for `key`, width x height bytes with pitch width,
    // rasterised on the first request. Call with mutex() held.
    ImageRef<L8> requestGlyph(const GlyphKey& key, int32_t width, int32_t height);

    // The bitmap cached for `key`, or an empty image if it was never requested; and how many
    // are cached. Call with mutex() held.
    ImageRef<L8> cachedGlyph(const GlyphKey& key) const;
    size_t cachedGlyphCount() const { return glyphCache_.length(); }

    // Held by fillText for the whole call: one thread at a time draws with this font.
    UncheckedMutex& mutex() { return mutex_; }

private:
    struct GlyphBitmap
    {
        uint8_t* pixels = nullptr;
        int32_t width = 0;
        int32_t height = 0;
    };

    static ImageRef<L8> imageOf(const GlyphBitmap& bitmap);

    stbtt_fontinfo fontInfo_{};
    const uint8_t* fontData_ = nullptr;
    size_t fontDataLength_ = 0;
    int32_t ascent_ = 0;
    int32_t descent_ = 0;
    int32_t lineGap_ = 0;
    BTree<GlyphKey, GlyphBitmap, GlyphKeyLess> glyphCache_;
    UncheckedMutex mutex_;
};

template <class Callback>
void Font::iterateCharacterPositions(std::string_view text, float fontSizePx, float letterSpacing,
                                     float x, float y, Callback&& callback) const
{
    if (!(fontSizePx > 0.0f && fontSizePx <= kMaxFontSizePx) || !std::isfinite(letterSpacing))
        return;
    const float scale = scaleForSize(fontSizePx);
    int previousGlyph = 0;
    size_t pos = 0;
    for (int index = 0; pos < text.size(); ++index)
    {
        const char32_t codepoint = decodeUtf8(text, pos);
        const int glyph = stbtt_FindGlyphIndex(&fontInfo_, int(codepoint));
        if (index > 0)
            x += float(stbtt_GetGlyphKernAdvance(&fontInfo_, previousGlyph, glyph)) * scale;
        // Also false for a NaN position.
        if (!(std::fabs(x) < kMaxPenPosition && std::fabs(y) < kMaxPenPosition)) return;

        const float fx = std::floor(x), fy = std::floor(y);
        const int32_t ix = int32_t(fx), iy = int32_t(fy);
        // Nearest eighth, halves away from zero; 1 is a possible shift.
        const float xShift = std::round((x - fx) * 8.0f) / 8.0f;
        const float yShift = std::round((y - fy) * 8.0f) / 8.0f;

        int advance = 0, leftSideBearing = 0;
        stbtt_GetGlyphHMetrics(&fontInfo_, glyph, &advance, &leftSideBearing);

        Box box{{ix, iy}, {ix, iy}};
        int x0, y0, x1, y1;
        if (stbtt_GetGlyphBox(&fontInfo_, glyph, &x0, &y0, &x1, &y1))
        {
            box.min.x += int32_t(std::floor(float(x0) * scale + xShift));
            box.min.y += int32_t(std::floor(-float(y1) * scale + yShift));
            box.max.x += int32_t(std::ceil(float(x1) * scale + xShift));
            box.max.y += int32_t(std::ceil(-float(y0) * scale + yShift));
        }
        callback(index, uint32_t(codepoint), box, scale, xShift, yShift);

        x += float(advance) * scale + letterSpacing;
        previousGlyph = glyph;
    }
}

} // namespace plugkit
