#pragma once
// GlyphKey: what a rasterised glyph bitmap depends on. Two keys are equal only when all four
// fields are equal; the cache orders them field by field.

#include <cstdint>

namespace plugkit
{

struct GlyphKey
{
    uint32_t codepoint = 0;
    float scale = 0;  // font units to pixels
    float xShift = 0; // sub-pixel offsets, multiples of 1/8 from 0 to 1
    float yShift = 0;

    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyLess
{
    bool operator()(const GlyphKey& a, const GlyphKey& b) const
    {
        if (a.codepoint != b.codepoint) return a.codepoint < b.codepoint;
        if (a.scale != b.scale) return a.scale < b.scale;
        if (a.xShift != b.xShift) return a.xShift < b.xShift;
        return a.yShift < b.yShift;
    }
};

} // namespace plugkit
