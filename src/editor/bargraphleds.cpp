/*
 * Stateless functions for the meter's LED layout and look. They give each position's base colour
 * from the group bounds, which positions carry an LED, and the mapping of a linear peak to a 0..1
 * scale value. They also give the LED centres and radius for a meter size, and an LED's lit
 * intensity and fill colour.
 */
#include "editor/bargraphleds.h"

#include <cmath>

namespace vellox
{

using plugkit::RGBA;

namespace
{

constexpr float kMargin = 0.06f;

} // namespace

void fillLedColors(RGBA (&colors)[kLedPositions], const LedGroups& groups)
{
    for (int32_t j = 0; j < kLedPositions; ++j)
    {
        RGBA c{0, 0, 0, 0};
        // Each range excludes its bounds, so g1, g2, g3 and positions from g4 on stay transparent.
        // With the defaults: 0..6 red, 8..14 green, 16..22 dark green, 24..62 brown.
        if (j < groups.g1)
            c = RGBA{192, 32, 32, 255};
        else if (j > groups.g1 && j < groups.g2)
            c = RGBA{0, 255, 32, 255};
        else if (j > groups.g2 && j < groups.g3)
            c = RGBA{48, 128, 32, 255};
        else if (j > groups.g3 && j < groups.g4)
            c = RGBA{96, 64, 32, 255};
        colors[j] = c;
    }
}

bool isLed(int32_t j, const LedGroups& groups)
{
    return j >= 0 && j < groups.g4 && j != groups.g1 && j != groups.g2 && j != groups.g3;
}

float meterValue(float level, float minDb, float maxDb)
{
    // 8.685889 is 20 / ln 10, so d is 20·log10(level). Level 1 gives 0 dB, which on a -119..+6
    // scale is v = 119 / 125 = 0.952.
    const float d = std::log(level) * 8.685889f;
    const float v = (d - minDb) / (maxDb - minDb);
    // Minus infinity (silence) clamps to 0, plus infinity to 1; not a number (from a NaN or
    // negative level) counts as silence.
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

float ledPitch(float h)
{
    // The margin comes off both ends of the height, leaving 64 equal pitches: a 200-pixel-high
    // meter gives (200 − 24) / 64 = 2.75.
    return (h - 2.0f * kMargin * h) / float(kLedPositions);
}

float ledCenterY(float w, float h, int32_t j)
{
    return (float(j) + 0.9f) * ledPitch(h) + kMargin * w;
}

float ledCenterX(float w, int32_t column)
{
    const float columnWidth = (w - 2.0f * kMargin * w) / 2.0f;
    return kMargin * w + (float(column) + 0.85f) * columnWidth;
}

int32_t ledRadiusFor(int32_t w, int32_t h)
{
    // For w = 40 the radius is 3·40 / 20 = 6; meters narrower than 27 pixels keep 3.
    const int32_t r = 3 * w < 80 ? 3 : 3 * w / 20;
    const int32_t half = int32_t(std::floor(ledPitch(float(h)) / 2.0f));
    // Clamps the radius to half the pitch, and to 0 when the pitch is under 2 pixels.
    return r < half ? r : (half > 0 ? half : 0);
}

int32_t ledIntensity(float v, int32_t j)
{
    // f is the level where LED j starts to light: 1 for the top LED (j = 0), 0 for j = 63.
    const float f = 1.0f - float(j) / 63.0f;
    const float l = v - 1.0f / 64.0f;
    float s;
    if (l >= f)
        s = 0.0f;
    else if (v <= f)
        s = 1.0f;
    else
    {
        // Here l < f < v, and t = (f − l)·64 runs from 0 (full) to 1 (dark) through a smooth step.
        // For v = f + 1/128, t = 0.5, s = 0.5, giving intensity 80.
        const float t = (f - l) / (v - l);
        s = (3.0f - 2.0f * t) * (t * t);
    }
    return int32_t((1.0f - s) * 160.0f + 0.5f);
}

RGBA ledFillColor(RGBA base, int32_t n)
{
    // Scales each component by (n + 255) / 510, rounded: at n = 160 a component of 255 becomes
    // (255·415 + 255) / 510 = 208, and at n = 255 it stays 255.
    auto component = [n](uint8_t c) { return uint8_t((int32_t(c) * (n + 255) + 255) / 510); };
    return RGBA{component(base.r), component(base.g), component(base.b), uint8_t(n)};
}

} // namespace vellox
