#pragma once
// Pictures with transparency, composed from coverage masks. The canvas blends alpha like a
// colour component, which is right on an opaque picture but leaves dark or wrong edges where
// shapes overlap on a transparent one. So each shape is first drawn as a coverage Mask with
// the canvas (white on black), and a Painting composes masks in premultiplied float with the
// usual "over" rule: shapes stack as they would on paper, and two masks of the same path
// give the same pixels exactly.

#include <cstdint>
#include <functional>
#include <vector>

#include "image.h"
#include "plugkit/canvas/canvas.h"

namespace vellox::assetgen
{

// Straight-alpha colour in 0..1, sRGB-encoded like the 8-bit pictures.
struct Colour
{
    float r = 0, g = 0, b = 0, a = 1;
};

constexpr Colour colour8(int r, int g, int b, int a = 255)
{
    return Colour{float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
}

Colour mix(Colour a, Colour b, float t);

// Coverage 0..1 per pixel.
struct Mask
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> values;

    Mask() = default;
    Mask(int32_t w, int32_t h) : width(w), height(h), values(size_t(w) * size_t(h), 0.0f) {}
    float at(int32_t x, int32_t y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }
    float& at(int32_t x, int32_t y) { return values[size_t(y) * size_t(width) + size_t(x)]; }
};

// Draws masks with one canvas, whose buffers are kept from mask to mask.
class MaskPainter
{
public:
    // The path that `draw` builds with the canvas is filled with the non-zero rule (so its
    // subpaths, all turning clockwise, add up to their union); what it covers is the mask.
    Mask draw(int32_t width, int32_t height, const std::function<void(plugkit::Canvas&)>& draw);

private:
    plugkit::Canvas canvas_;
    Image scratch_;
};

// Path helpers, in the canvas's current transform. Angles in radians, y down: increasing
// angles turn clockwise on screen.
// The band between radii inner and outer from angle a0 clockwise to a1 (a0 <= a1), square
// ends on the radii. Nothing when a1 <= a0.
void annularSector(plugkit::Canvas& canvas, float cx, float cy, float inner, float outer, float a0,
                   float a1);
// A disc.
void circle(plugkit::Canvas& canvas, float cx, float cy, float r);
// A rectangle with corners rounded to radius r.
void roundedRect(plugkit::Canvas& canvas, float x, float y, float w, float h, float r);
// A bar of width w from (x0, y0) to (x1, y1) with round ends.
void roundedLine(plugkit::Canvas& canvas, float x0, float y0, float x1, float y1, float w);

// Mask operations.
Mask blurred(const Mask& mask, float radius);     // three box blurs, about a Gaussian
Mask shifted(const Mask& mask, int32_t dx, int32_t dy); // what moves in from outside is 0
Mask minus(const Mask& a, const Mask& b);         // max(a - b, 0)
Mask scaled(const Mask& mask, float k);

class Painting
{
public:
    Painting(int32_t width, int32_t height);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    // Lays `colour` over the picture where the mask covers it.
    void over(const Mask& mask, Colour colour);
    // The same with a colour that depends on the pixel centre (x + 0.5, y + 0.5).
    void over(const Mask& mask, const std::function<Colour(float x, float y)>& colour);

    // Straight alpha, rounded to 8 bits; a pixel of alpha 0 is transparent black.
    Image toImage() const;

private:
    int32_t width_;
    int32_t height_;
    std::vector<float> premultiplied_; // r, g, b, a per pixel
};

} // namespace vellox::assetgen
