#pragma once
// Pixel records. Components lie in memory in the order of their names. RGBA alpha is
// straight (not premultiplied); 255 is opaque.

#include <cstdint>

namespace plugkit
{

struct RGBA
{
    uint8_t r = 0, g = 0, b = 0, a = 0;

    friend bool operator==(const RGBA&, const RGBA&) = default;
};

// Coverage masks: buffered elements' alpha buffers, glyph bitmaps.
struct L8
{
    uint8_t l = 0;

    friend bool operator==(const L8&, const L8&) = default;
};

// Depth map of the lighting layer.
struct L16
{
    uint16_t l = 0;

    friend bool operator==(const L16&, const L16&) = default;
};

// Scratch records of the lighting compositor.
struct RGBf
{
    float r = 0, g = 0, b = 0;
};

struct RGBAf
{
    float r = 0, g = 0, b = 0, a = 0;
};

struct Lf
{
    float l = 0;
};

static_assert(sizeof(RGBA) == 4 && sizeof(L8) == 1 && sizeof(L16) == 2);
static_assert(sizeof(RGBf) == 12 && sizeof(RGBAf) == 16 && sizeof(Lf) == 4);

inline constexpr RGBA rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return RGBA{r, g, b, a};
}

} // namespace plugkit
