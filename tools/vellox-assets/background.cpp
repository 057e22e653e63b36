/*
 * Builds the editor's background at kSupersample times the layout size, then reduces it to the
 * layout size. drawBackground first lays out the captions and stops the program if checkCaptions
 * reports any problem. It then writes the texture pixel by pixel into the image. A Canvas over
 * that same image blends the bar edge, the meter slots and, when options.printed is set, the
 * engraved lines and captions on top. The texture must come first because it overwrites every
 * pixel, and all sizes are reference pixels multiplied by the scale.
 */
#include "background.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "captions.h"
#include "editor/layout.h"
#include "editor/bargraphleds.h"
#include "finish.h"
#include "knobs.h"
#include "noise.h"
#include "painting.h"
#include "plugkit/canvas/canvas.h"
#include "plugkit/graphics/filltext.h"
#include "plugkit/graphics/font.h"

namespace vellox::assetgen
{

using plugkit::Canvas;
using plugkit::RGBA;

namespace
{

constexpr RGBA kPanel{224, 214, 196, 255};
constexpr RGBA kBar{38, 33, 29, 255};
constexpr RGBA kSlot{30, 26, 23, 255};
// The engraving colours are partly transparent so the texture shows through the strokes.
constexpr RGBA kEngraveDark{60, 46, 36, 70};
constexpr RGBA kEngraveLight{255, 252, 244, 120};
constexpr RGBA kTextHighlight{252, 248, 240, 255};

uint8_t clampByte(float v)
{
    // std::lround returns long, so the clamp bounds are long as well; for example 255.6 rounds to
    // 256 and is clamped to 255.
    return uint8_t(std::clamp(std::lround(v), 0l, 255l));
}

// The panel's texture: paper-like mottling, a fine horizontal grain, a slight darkening
// toward the edges; the bar is darker and smoother.
void drawTexture(Image& image, int32_t scale, int32_t barTop)
{
    const float s = float(scale);
    const float w = float(image.width), h = float(image.height);
    for (int32_t y = 0; y < image.height; ++y)
    {
        // barTop is in reference pixels, so the bar starts at row barTop * scale of the
        // supersampled image.
        const bool bar = y >= barTop * scale;
        for (int32_t x = 0; x < image.width; ++x)
        {
            // The mottle and grain are sampled in reference pixels, so their pattern does not
            // depend on the scale; the speck uses image pixels and varies per supersampled pixel.
            const float fx = float(x) / s, fy = float(y) / s; // reference pixels
            const float mottle = fractalNoise(fx, fy, 160.0f, 1.0f, 4, 11u) - 0.5f;
            const float grain = valueNoise(fx, fy, 1.1f, 9.0f, 23u) - 0.5f;
            const float speck = latticeValue(x, y, 37u) - 0.5f;
            const float ex = (float(x) + 0.5f) / w - 0.5f, ey = (float(y) + 0.5f) / h - 0.5f;
            // ex and ey run from -0.5 to 0.5, so the centre keeps 1.0 and a corner gets 1 - 0.10 *
            // 0.5 * 2 = 0.90.
            const float vignette = 1.0f - 0.10f * (ex * ex + ey * ey) * 2.0f;
            const RGBA base = bar ? kBar : kPanel;
            const float amount = bar ? (mottle * 8.0f + grain * 4.0f + speck * 3.0f)
                                     : (mottle * 14.0f + grain * 7.0f + speck * 5.0f);
            // The tint weakens the variation toward blue: an amount of 10 adds 10 to red, 9.5 to
            // green and 8.5 to blue before the vignette scales the channel.
            auto channel = [&](uint8_t c, float tint) {
                return clampByte((float(c) + amount * tint) * vignette);
            };
            image.at(x, y) = RGBA{channel(base.r, 1.0f), channel(base.g, 0.95f), channel(base.b, 0.85f), 255};
        }
    }
}

// Each call begins a new path, so shapes from earlier calls are not filled again.
void fillPath(Canvas& canvas, RGBA colour, const std::function<void(Canvas&)>& path)
{
    canvas.fillStyle(colour);
    canvas.beginPath();
    path(canvas);
    canvas.fill();
}

// The bar's top edge: a soft shadow on the panel above it and a light line on its edge.
void drawBarEdge(Canvas& canvas, int32_t width, int32_t scale, int32_t barTop)
{
    const float s = float(scale), top = float(barTop) * s, w = float(width);
    // Four bands, each one reference pixel tall, stack upward from the bar's top with alpha 46,
    // 35, 24 and 13, so the shadow fades away from the bar.
    for (int i = 0; i < 4; ++i)
        fillPath(canvas, RGBA{40, 26, 16, uint8_t(46 - i * 11)}, [&](Canvas& c) {
            c.rect(0.0f, top - float(i + 1) * s, w, s);
        });
    // A lighter row lies on the bar's first reference row, and a dark translucent row lies on the
    // one below it.
    fillPath(canvas, RGBA{96, 84, 74, 255}, [&](Canvas& c) { c.rect(0.0f, top, w, s); });
    fillPath(canvas, RGBA{12, 10, 9, 160}, [&](Canvas& c) { c.rect(0.0f, top + s, w, s); });
}

// Each meter sits in a dark slot, with its LEDs unlit: a dim tint of their colour group, a
// little smaller than a lit LED.
void drawMeterSlots(Canvas& canvas, int32_t scale)
{
    const float s = float(scale);
    const LedGroups groups;
    RGBA colours[kLedPositions];
    fillLedColors(colours, groups);
    for (const ElementId id : {ElementId::inputMeter, ElementId::outputMeter})
    {
        const LayoutElement& meter = layoutElement(id);
        const float x0 = float(meter.box.min.x), y0 = float(meter.box.min.y);
        const float w = float(meter.box.width()), h = float(meter.box.height());
        const float radius = float(ledRadiusFor(meter.box.width(), meter.box.height()));
        // The slot spans from the first LED to the LED at index groups.g4 - 1 with 3 pixels of
        // margin, and from the first column with 2.5 pixels of margin to the meter box's right
        // edge.
        const float top = y0 + ledCenterY(w, h, 0) - radius - 3.0f;
        const float bottom = y0 + ledCenterY(w, h, groups.g4 - 1) + radius + 3.0f;
        const float left = x0 + ledCenterX(w, 0) - radius - 2.5f;
        const float right = float(meter.box.max.x);
        // A light lip below and right, a shadow inside along the top: the slot is sunk.
        fillPath(canvas, RGBA{255, 250, 240, 110}, [&](Canvas& c) {
            roundedRect(c, (left - 1.0f) * s, (top - 1.0f) * s, (right - left + 2.0f) * s,
                        (bottom - top + 2.5f) * s, 4.0f * s);
        });
        fillPath(canvas, kSlot, [&](Canvas& c) {
            roundedRect(c, left * s, top * s, (right - left) * s, (bottom - top) * s, 3.5f * s);
        });
        fillPath(canvas, RGBA{0, 0, 0, 90}, [&](Canvas& c) {
            roundedRect(c, left * s, top * s, (right - left) * s, 2.5f * s, 1.5f * s);
        });
        for (int32_t j = 0; j < kLedPositions; ++j)
        {
            if (!isLed(j, groups)) continue;
            const RGBA base = colours[j];
            // One part LED colour to three parts slot colour: a red channel of 200 over the slot's
            // 30 gives (200 + 90) / 4 = 72.
            const RGBA unlit{uint8_t((base.r + 3 * kSlot.r) / 4), uint8_t((base.g + 3 * kSlot.g) / 4),
                             uint8_t((base.b + 3 * kSlot.b) / 4), 110};
            const float cy = y0 + ledCenterY(w, h, j);
            // Each LED row has two columns, and each unlit LED is drawn 0.4 reference pixels
            // smaller than the LED radius.
            for (int32_t c = 0; c < 2; ++c)
            {
                const float cx = x0 + ledCenterX(w, c);
                fillPath(canvas, unlit, [&](Canvas& k) { circle(k, cx * s, cy * s, (radius - 0.4f) * s); });
            }
        }
    }
}

void drawLine(Canvas& canvas, const EngravedLine& l)
{
    // A line counts as horizontal only when both y values are equal; any other line is drawn as
    // vertical.
    const bool horizontal = l.y0 == l.y1;
    const float w = l.width;
    fillPath(canvas, kEngraveDark, [&](Canvas& c) {
        // The dark stroke is centred on the line, and the light stroke is drawn one width further
        // down or right, the same offset that lineInk in captions.cpp accounts for.
        if (horizontal) c.rect(l.x0, l.y0 - w / 2.0f, l.x1 - l.x0, w);
        else c.rect(l.x0 - w / 2.0f, l.y0, w, l.y1 - l.y0);
    });
    fillPath(canvas, kEngraveLight, [&](Canvas& c) {
        if (horizontal) c.rect(l.x0, l.y0 + w / 2.0f, l.x1 - l.x0, w);
        else c.rect(l.x0 + w / 2.0f, l.y0, w, l.y1 - l.y0);
    });
}

void drawPrinted(Image& image, Canvas& canvas, plugkit::Font& font, const CaptionLayout& layout)
{
    const float s = float(layout.scale);
    for (const EngravedLine& l : layout.lines) drawLine(canvas, l);
    for (const PlacedText& t : layout.texts)
    {
        const CaptionStyleInfo& info = captionStyle(t.style);
        const float size = info.size * s, spacing = info.letterSpacing * s;
        // Heavy styles are drawn twice, one image pixel apart horizontally, which thickens the
        // strokes.
        const int32_t copies = info.heavy ? 2 : 1;
        // Panel texts first get a highlight copy one reference pixel lower; drawing the main ink
        // afterwards covers everything except the highlight's lower edge.
        if (!info.onDarkBar)
            for (int32_t i = 0; i < copies; ++i)
                plugkit::fillText(image.ref(), font, t.text, size, spacing, kTextHighlight,
                                  float(t.penX + i), float(t.baseline + layout.scale));
        for (int32_t i = 0; i < copies; ++i)
            plugkit::fillText(image.ref(), font, t.text, size, spacing, info.colour, float(t.penX + i),
                              float(t.baseline));
    }
}

} // namespace

Image drawBackground(plugkit::Font& font, const BackgroundOptions& options)
{
    const int32_t scale = kSupersample;
    const CaptionLayout layout = layoutCaptions(font, scale);
    const std::vector<std::string> problems = checkCaptions(layout);
    // The program stops before any drawing, so a caption collision never produces a picture.
    if (!problems.empty())
    {
        for (const std::string& p : problems) std::fprintf(stderr, "vellox-assets: %s\n", p.c_str());
        std::fprintf(stderr, "vellox-assets: background.cpp: captions collide with the layout\n");
        std::exit(1);
    }

    Image image(kLayoutWidth * scale, kLayoutHeight * scale);
    drawTexture(image, scale, layout.barTop);
    Canvas canvas;
    canvas.initialize(image.ref());
    drawBarEdge(canvas, image.width, scale, layout.barTop);
    drawMeterSlots(canvas, scale);
    if (options.printed) drawPrinted(image, canvas, font, layout);

    // The canvas blends alpha like a colour; the panel is opaque.
    for (RGBA& p : image.pixels) p.a = 255;
    // reduce scales the image down by kSupersample to the layout size using the sRGB-with-alpha
    // recipe.
    return reduce(image, kLayoutWidth, kLayoutHeight, plugkit::ResizeRecipe::sRGBWithAlpha);
}

} // namespace vellox::assetgen
