/*
 * Shapes are built as paths, filled by a reused canvas into coverage masks, reshaped with mask
 * operations, and then laid onto a Painting. The Painting keeps premultiplied float pixels and
 * turns them into 8-bit straight alpha only in toImage. The expected order is MaskPainter::draw,
 * any blurred, shifted, minus or scaled, then Painting::over, with toImage last.
 */
#include "painting.h"

#include <algorithm>
#include <cmath>

#include "plugkit/canvas/arc.h"

namespace vellox::assetgen
{

using plugkit::Canvas;
using plugkit::RGBA;

Colour mix(Colour a, Colour b, float t)
{
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                  a.a + (b.a - a.a) * t};
}

Mask MaskPainter::draw(int32_t width, int32_t height, const std::function<void(Canvas&)>& draw)
{
    scratch_.width = width;
    scratch_.height = height;
    // The scratch picture is reset to opaque black on every call, so nothing from the previous
    // mask shows through. The white fill then leaves coverage in each channel, and the red one is
    // read back.
    scratch_.pixels.assign(size_t(width) * size_t(height), RGBA{0, 0, 0, 255});
    canvas_.initialize(scratch_.ref());
    canvas_.fillStyle(RGBA{255, 255, 255, 255});
    // The path is begun before the callback runs, so all of its subpaths join one path that is
    // filled once.
    canvas_.beginPath();
    draw(canvas_);
    canvas_.fill();
    Mask mask(width, height);
    for (size_t i = 0; i < mask.values.size(); ++i)
        mask.values[i] = float(scratch_.pixels[i].r) / 255.0f;
    return mask;
}

void annularSector(Canvas& canvas, float cx, float cy, float inner, float outer, float a0, float a1)
{
    // The outer arc runs clockwise and the inner one runs back, so closePath draws the square end
    // on the a0 radius. With a0 = 0 and a1 = pi/2 the band runs from the right side down to the
    // bottom.
    if (!(a1 > a0)) return;
    canvas.moveTo(cx + outer * std::cos(a0), cy + outer * std::sin(a0));
    canvas.arc(cx, cy, outer, a0, a1, false);
    canvas.arc(cx, cy, inner, a1, a0, true);
    canvas.closePath();
}

void circle(Canvas& canvas, float cx, float cy, float r)
{
    canvas.moveTo(cx + r, cy);
    canvas.arc(cx, cy, r, 0.0f, plugkit::kTwoPi, false);
    canvas.closePath();
}

void roundedRect(Canvas& canvas, float x, float y, float w, float h, float r)
{
    const float half = 1.5707964f;
    // The outline starts on the top edge after the left corner. It then takes the four corners
    // clockwise: top-right, bottom-right, bottom-left and top-left. Each arc's implicit line draws
    // the straight edge before it.
    canvas.moveTo(x + r, y);
    canvas.arc(x + w - r, y + r, r, -half, 0.0f, false);
    canvas.arc(x + w - r, y + h - r, r, 0.0f, half, false);
    canvas.arc(x + r, y + h - r, r, half, 2.0f * half, false);
    canvas.arc(x + r, y + r, r, 2.0f * half, 3.0f * half, false);
    canvas.closePath();
}

void roundedLine(Canvas& canvas, float x0, float y0, float x1, float y1, float w)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float r = w / 2.0f;
    // A bar of zero length has no direction, so it becomes a disc of the bar's radius.
    if (length <= 0.0f)
    {
        circle(canvas, x0, y0, r);
        return;
    }
    const float angle = std::atan2(dy, dx);
    const float half = 1.5707964f;
    // One outline: a half circle around each end, joined by the bar's sides.
    canvas.moveTo(x0 + r * std::cos(angle + half), y0 + r * std::sin(angle + half));
    // With a bar from left to right, the angle is 0. The first arc goes from below the start
    // point, round its back, to above it. The second goes from above the end point, round its
    // front, to below it.
    canvas.arc(x0, y0, r, angle + half, angle + 3.0f * half, false);
    canvas.arc(x1, y1, r, angle - half, angle + half, false);
    canvas.closePath();
}

namespace
{

// One box blur of odd width 2r + 1 along rows (or columns), edges as 0.
void boxBlur(const std::vector<float>& in, std::vector<float>& out, int32_t w, int32_t h, int32_t r,
             bool alongRows)
{
    const int32_t lines = alongRows ? h : w;
    const int32_t length = alongRows ? w : h;
    const float scale = 1.0f / float(2 * r + 1);
    for (int32_t line = 0; line < lines; ++line)
    {
        auto index = [&](int32_t i) {
            return alongRows ? size_t(line) * size_t(w) + size_t(i) : size_t(i) * size_t(w) + size_t(line);
        };
        // Sums in double so a long run does not drift.
        double sum = 0.0;
        // The window starts as [-r, r]. After each output, sample i - r leaves and sample i + r +
        // 1 enters. Samples outside the line count as 0, but the divisor stays 2r + 1. So with r =
        // 1, a line of four 1s gives 2/3, 1, 1, 2/3.
        for (int32_t i = -r; i <= r; ++i)
            if (i >= 0 && i < length) sum += in[index(i)];
        for (int32_t i = 0; i < length; ++i)
        {
            out[index(i)] = float(sum) * scale;
            const int32_t leaving = i - r, entering = i + r + 1;
            if (leaving >= 0 && leaving < length) sum -= in[index(leaving)];
            if (entering >= 0 && entering < length) sum += in[index(entering)];
        }
    }
}

} // namespace

Mask blurred(const Mask& mask, float radius)
{
    // Three passes of width 2r + 1 come close to a Gaussian of this radius.
    const int32_t r = std::max(1, int32_t(std::lround(radius / 1.7f)));
    Mask out = mask;
    std::vector<float> tmp(out.values.size());
    for (int pass = 0; pass < 3; ++pass)
    {
        // boxBlur reads one buffer while it writes the other, so the rows pass goes into tmp and
        // the columns pass comes back.
        boxBlur(out.values, tmp, out.width, out.height, r, true);
        boxBlur(tmp, out.values, out.width, out.height, r, false);
    }
    return out;
}

Mask shifted(const Mask& mask, int32_t dx, int32_t dy)
{
    Mask out(mask.width, mask.height);
    for (int32_t y = 0; y < mask.height; ++y)
        for (int32_t x = 0; x < mask.width; ++x)
        {
            // Each output pixel pulls from (x - dx, y - dy), so a positive dx moves the content
            // right.
            const int32_t sx = x - dx, sy = y - dy;
            if (sx >= 0 && sx < mask.width && sy >= 0 && sy < mask.height)
                out.at(x, y) = mask.at(sx, sy);
        }
    return out;
}

Mask minus(const Mask& a, const Mask& b)
{
    Mask out = a;
    // The loop runs over a's values, so b must be at least as large as a.
    for (size_t i = 0; i < out.values.size(); ++i)
        out.values[i] = std::max(0.0f, a.values[i] - b.values[i]);
    return out;
}

Mask scaled(const Mask& mask, float k)
{
    Mask out = mask;
    for (float& v : out.values) v *= k;
    return out;
}

Painting::Painting(int32_t width, int32_t height)
    : width_(width), height_(height), premultiplied_(size_t(width) * size_t(height) * 4, 0.0f)
{
}

void Painting::over(const Mask& mask, Colour colour)
{
    for (size_t i = 0; i < mask.values.size(); ++i)
    {
        const float coverage = mask.values[i];
        if (coverage <= 0.0f) continue;
        // Coverage times the colour's alpha is clamped, so a mask scaled above 1 saturates rather
        // than overshoots. A half-covered pixel of opaque red on an empty pixel stores (0.5, 0, 0,
        // 0.5).
        const float a = std::clamp(coverage * colour.a, 0.0f, 1.0f);
        float* p = &premultiplied_[i * 4];
        p[0] = colour.r * a + p[0] * (1.0f - a);
        p[1] = colour.g * a + p[1] * (1.0f - a);
        p[2] = colour.b * a + p[2] * (1.0f - a);
        p[3] = a + p[3] * (1.0f - a);
    }
}

void Painting::over(const Mask& mask, const std::function<Colour(float, float)>& colour)
{
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
        {
            // The mask is indexed by the painting's size, so it must be exactly that size.
            const float coverage = mask.at(x, y);
            if (coverage <= 0.0f) continue;
            const Colour c = colour(float(x) + 0.5f, float(y) + 0.5f);
            const float a = std::clamp(coverage * c.a, 0.0f, 1.0f);
            float* p = &premultiplied_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
            p[0] = c.r * a + p[0] * (1.0f - a);
            p[1] = c.g * a + p[1] * (1.0f - a);
            p[2] = c.b * a + p[2] * (1.0f - a);
            p[3] = a + p[3] * (1.0f - a);
        }
}

Image Painting::toImage() const
{
    Image image(width_, height_);
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < image.pixels.size(); ++i)
    {
        const float* p = &premultiplied_[i * 4];
        const uint8_t a = byte(p[3]);
        // Pixels whose alpha rounds to 0, which is below 0.5/255, keep the image's initial pixel.
        // This also avoids dividing by a tiny or zero p[3].
        if (a == 0) continue;
        // Dividing by alpha undoes the premultiplication: (0.25, 0, 0, 0.5) gives red 0.5, stored
        // as 128, with alpha 128.
        image.pixels[i] = RGBA{byte(p[0] / p[3]), byte(p[1] / p[3]), byte(p[2] / p[3]), a};
    }
    return image;
}

} // namespace vellox::assetgen
