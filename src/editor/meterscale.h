#pragma once
// Geometry and scale of the bar-graph meter: where its LEDs sit in a meter of a given size,
// which colour group each belongs to, and at which level each starts to light. The meter
// draws with these, and the background carries the meter's scale marks placed with them.

#include <cstdint>

#include "plugkit/graphics/color.h"

namespace vellox::meterscale
{

// LED positions 0 (top) to 62; 63 would be a 64th slot and is never drawn. Positions 7,
// 15 and 23 are gaps between the colour groups.
inline constexpr int32_t kPositions = 63;
inline constexpr int32_t kGroupEnds[4] = {7, 15, 23, 63};
inline constexpr plugkit::RGBA kGroupColors[4] = {
    {192, 32, 32, 255}, // red, positions 0 to 6
    {0, 255, 32, 255},  // green, 8 to 14
    {48, 128, 32, 255}, // dark green, 16 to 22
    {96, 64, 32, 255},  // brown, 24 to 62
};

constexpr bool isLed(int32_t position)
{
    return position >= 0 && position < kPositions && position != kGroupEnds[0] &&
           position != kGroupEnds[1] && position != kGroupEnds[2];
}

constexpr int32_t groupOf(int32_t position)
{
    return position < kGroupEnds[0] ? 0 : position < kGroupEnds[1] ? 1 : position < kGroupEnds[2] ? 2 : 3;
}

// Vertical distance between LED positions in a meter of height h.
inline float ledPitch(float h)
{
    return (h - 2.0f * 0.06f * h) / 64.0f;
}

// Centre of LED position j (which may be fractional) in a meter of width w and height h,
// in meter coordinates. The top offset is a fraction of the width, as the meter draws it.
inline float ledCentreY(float j, float w, float h)
{
    return (j + 0.9f) * ledPitch(h) + 0.06f * w;
}

// Centre of column c (0 or 1) in a meter of width w.
inline float columnCentreX(int32_t c, float w)
{
    const float columnWidth = (w - 2.0f * 0.06f * w) / 2.0f;
    return 0.06f * w + (float(c) + 0.85f) * columnWidth;
}

// The level in dB at which LED position j starts to light: the meter's value v =
// (dB - minDb) / (maxDb - minDb) reaches 1 - j / 63.
inline float onsetDb(float j, float minDb, float maxDb)
{
    return minDb + (maxDb - minDb) * (1.0f - j / 63.0f);
}

// The (fractional) position that starts to light at `db`: the inverse of onsetDb.
inline float positionForDb(float db, float minDb, float maxDb)
{
    return 63.0f * (1.0f - (db - minDb) / (maxDb - minDb));
}

} // namespace vellox::meterscale
