#include "editor/bargraphleds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vellox;
using plugkit::RGBA;

namespace
{

constexpr float kInputMin = -119.0f, kInputMax = 6.0f, kOutputMax = 12.0f;

} // namespace

TEST(BargraphLeds, GroupsAndGaps)
{
    RGBA colors[kLedPositions];
    const LedGroups groups;
    fillLedColors(colors, groups);
    struct Case
    {
        int j;
        bool led;
        RGBA color;
    };
    const RGBA none{0, 0, 0, 0}, red{192, 32, 32, 255}, green{0, 255, 32, 255},
        darkGreen{48, 128, 32, 255}, brown{96, 64, 32, 255};
    const Case cases[] = {
        {0, true, red},        {6, true, red},         {7, false, none},  {8, true, green},
        {14, true, green},     {15, false, none},      {16, true, darkGreen},
        {22, true, darkGreen}, {23, false, none},      {24, true, brown}, {62, true, brown},
        {63, false, none},     {-1, false, none},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(isLed(c.j, groups), c.led) << c.j;
        if (c.j >= 0)
        {
            EXPECT_EQ(colors[c.j], c.color) << c.j;
        }
    }
    int leds = 0;
    for (int j = 0; j < kLedPositions; ++j)
        leds += isLed(j, groups);
    EXPECT_EQ(leds, 60);
}

TEST(BargraphLeds, LevelsOnTheScale)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float level, maxDb, value;
    };
    const Case cases[] = {
        {1.0f, kInputMax, 119.0f / 125.0f},
        {1.0f, kOutputMax, 119.0f / 131.0f},
        {0.0f, kInputMax, 0.0f},
        {2.0f, kInputMax, 1.0f}, // +6.02 dB clamps
        {1e-7f, kInputMax, 0.0f}, // -140 dB
        {std::numeric_limits<float>::quiet_NaN(), kInputMax, 0.0f},
        {-std::numeric_limits<float>::quiet_NaN(), kOutputMax, 0.0f},
        {inf, kInputMax, 1.0f},
        {-0.5f, kInputMax, 0.0f}, // not an absolute value: no logarithm, no level
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(meterValue(c.level, kInputMin, c.maxDb), c.value) << c.level;
    // -4 dB on the input scale.
    EXPECT_NEAR(meterValue(std::pow(10.0f, -4.0f / 20.0f), kInputMin, kInputMax), 115.0f / 125.0f, 1e-6f);
}

TEST(BargraphLeds, WhichLedsLight)
{
    const LedGroups groups;
    auto expectIntensities = [&](float v, auto expected) {
        for (int j = 0; j < kLedPositions; ++j)
        {
            if (isLed(j, groups))
            {
                EXPECT_EQ(ledIntensity(v, j), expected(j)) << "v " << v << ", position " << j;
            }
        }
    };
    // 0 dB on the input meter: positions 4 to 62 full, the top four dark.
    expectIntensities(meterValue(1.0f, kInputMin, kInputMax), [](int j) { return j >= 4 ? 160 : 0; });
    // 0 dB on the output meter: 0 to 5 dark, 6 faint, the greens and below full.
    expectIntensities(meterValue(1.0f, kInputMin, kOutputMax),
                      [](int j) { return j <= 5 ? 0 : (j == 6 ? 22 : 160); });
    // Silence: everything dark. Above +6 dB on the input meter: everything but the top LED.
    expectIntensities(meterValue(0.0f, kInputMin, kInputMax), [](int) { return 0; });
    expectIntensities(meterValue(4.0f, kInputMin, kInputMax), [](int j) { return j == 0 ? 0 : 160; });
    // Position 6 of the input meter fades in between about -5.9 and -4.0 dB.
    const auto at = [](float dB) { return meterValue(std::pow(10.0f, dB / 20.0f), kInputMin, kInputMax); };
    EXPECT_EQ(ledIntensity(at(-6.0f), 6), 0);
    EXPECT_GT(ledIntensity(at(-5.0f), 6), 0);
    EXPECT_LT(ledIntensity(at(-5.0f), 6), 160);
    EXPECT_EQ(ledIntensity(at(-3.9f), 6), 160);
}

TEST(BargraphLeds, FillColours)
{
    EXPECT_EQ(ledFillColor(RGBA{192, 32, 32, 255}, 0), (RGBA{96, 16, 16, 0}));
    // Full: 160/255 opacity at about 81 % of the base.
    EXPECT_EQ(ledFillColor(RGBA{192, 32, 32, 255}, 160), (RGBA{156, 26, 26, 160}));
    EXPECT_EQ(ledFillColor(RGBA{0, 255, 32, 255}, 160), (RGBA{0, 208, 26, 160}));
    EXPECT_EQ(ledFillColor(RGBA{96, 64, 32, 255}, 22), (RGBA{52, 35, 17, 22}));
    EXPECT_EQ(ledFillColor(RGBA{255, 255, 255, 255}, 255), (RGBA{255, 255, 255, 255}));
}

TEST(BargraphLeds, Geometry)
{
    // The default meter, 20 x 540: a margin of 1.2 pixels (0.06 of the width) on top.
    EXPECT_FLOAT_EQ(ledPitch(540.0f), 540.0f * 0.88f / 64.0f);
    EXPECT_FLOAT_EQ(ledCenterY(20.0f, 540.0f, 0), 0.9f * ledPitch(540.0f) + 1.2f);
    EXPECT_NEAR(ledCenterY(20.0f, 540.0f, 62), 62.9f * 7.425f + 1.2f, 1e-3f);
    EXPECT_NEAR(ledCenterX(20.0f, 0), 1.2f + 0.85f * 8.8f, 1e-5f);
    EXPECT_NEAR(ledCenterX(20.0f, 1), 1.2f + 1.85f * 8.8f, 1e-5f);
    // The last LED sits at about 87 % of the height.
    EXPECT_NEAR(ledCenterY(20.0f, 540.0f, 62) / 540.0f, 0.867f, 1e-3f);
}

TEST(BargraphLeds, RadiusFollowsTheSizeOnly)
{
    // The input meter's box (18, 45)-(38, 585) at the six scales of the editor.
    struct Case
    {
        int w, h, radius;
    };
    const Case scales[] = {
        {13, 351, 2}, {15, 405, 2}, {17, 459, 3}, {20, 540, 3}, {25, 675, 3}, {30, 810, 4},
    };
    for (const Case& c : scales)
        EXPECT_EQ(ledRadiusFor(c.w, c.h), c.radius) << c.w << " x " << c.h;
    // The same size gives the same radius whatever came before.
    for (int round = 0; round < 3; ++round)
        for (int i : {5, 4, 5, 3, 5})
            EXPECT_EQ(ledRadiusFor(scales[i].w, scales[i].h), scales[i].radius);
    // Never more than half the pitch; nothing for a meter too short for its LEDs.
    EXPECT_EQ(ledRadiusFor(200, 540), 3);
    EXPECT_EQ(ledRadiusFor(20, 100), 0);
    EXPECT_EQ(ledRadiusFor(0, 0), 0);
}
