#pragma once
// The LEDs of the bar-graph meter: 64 positions per column, position 0 at the top, in four
// colour groups separated by gaps; where each LED sits in a meter of a given size, how big it
// is, and how brightly it is lit for a level.

#include <cstdint>

#include "plugkit/graphics/color.h"

namespace vellox
{

constexpr int32_t kLedPositions = 64;

// The group bounds of the editor's meters: positions 7, 15 and 23 are gaps, 63 is unused.
struct LedGroups
{
    int32_t g1 = 7, g2 = 15, g3 = 23, g4 = 63;
};

// Base colour of every position (gaps and unused positions transparent black): red above g1,
// green above g2, dark green above g3, brown above g4.
void fillLedColors(plugkit::RGBA (&colors)[kLedPositions], const LedGroups& groups);

// Whether position j carries an LED: it lies inside a group, not on a bound.
bool isLed(int32_t j, const LedGroups& groups);

// The normalised level of a linear peak on a meter scaled from minDb to maxDb: the peak in dB
// (ln(level) x 8.685889) placed on the scale and clamped to 0..1. Silence gives 0. A level
// that is not a number counts as silence and +infinity as full scale.
float meterValue(float level, float minDb, float maxDb);

// Centres in meter coordinates for a meter of width w and height h. The top margin is 0.06
// of the width (not of the height), as the meter was drawn from the start.
float ledPitch(float h);
float ledCenterY(float w, float h, int32_t j);
float ledCenterX(float w, int32_t column);

// The LED radius for a meter of whole-pixel size w x h: 3 for narrow meters, else 3w / 20,
// never more than half the vertical pitch (rounded down) so that LEDs do not overlap.
int32_t ledRadiusFor(int32_t w, int32_t h);

// How lit LED j is for value v (0..1): 0 dark to 160 full. An LED starts to light at level
// 1 - j / 63 and is full 1/64 of the scale higher, with a smooth step in between.
int32_t ledIntensity(float v, int32_t j);

// The fill colour of an LED of base colour `base` at intensity n: each component
// (base x (n + 255) + 255) / 510, alpha n.
plugkit::RGBA ledFillColor(plugkit::RGBA base, int32_t n);

} // namespace vellox
