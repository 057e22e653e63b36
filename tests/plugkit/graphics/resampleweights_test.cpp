#include "plugkit/graphics/resampleweights.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plugkit;

TEST(MksFilter, KnownValuesAndZeroBeyondTwoAndAHalf)
{
    struct Case
    {
        double x, expected;
    };
    const Case cases[] = {
        {0.0, 0.86 * 1.0625 + 0.14 * 0.75},
        {1.0, 0.14 * 0.125}, // the sharp kernel crosses zero there
        {-1.0, 0.14 * 0.125},
        {2.0, 0.86 * -0.125 * 0.25},
        {1.5, 0.86 * -0.125},
        {2.5, 0.0},
        {2.9, 0.0},
        {-3.0, 0.0},
        {100.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(mksFilter(c.x), c.expected, 1e-15) << c.x;
    // Continuous where the pieces meet.
    for (double t : {0.5, 1.5, 2.5})
        EXPECT_NEAR(mksFilter(t - 1e-12), mksFilter(t + 1e-12), 1e-9) << t;
}

TEST(MksFilter, SamplesSumToOneAtEveryPhase)
{
    for (int step = 0; step <= 256; ++step)
    {
        const double phase = step / 256.0;
        double sum = 0.0;
        for (int k = -4; k <= 4; ++k)
            sum += mksFilter(k + phase);
        ASSERT_NEAR(sum, 1.0, 1e-12) << "phase " << phase;
    }
}

TEST(ResampleWeights, NormalisedInsideThePictureForEverySizePair)
{
    struct Case
    {
        int32_t source, destination;
    };
    const Case cases[] = {{1200, 1800}, {1200, 780}, {632, 948}, {632, 411}, {80, 120},
                          {1, 7},       {7, 1},      {2, 3},     {3, 1000},  {1000, 3},
                          {5, 4},       {4, 5},      {9, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.source << " -> " << c.destination);
        const ResampleWeights w(c.source, c.destination);
        ASSERT_EQ(w.destinationSize(), c.destination);
        for (int32_t i = 0; i < c.destination; ++i)
        {
            ASSERT_GE(w.first(i), 0);
            ASSERT_GE(w.count(i), 1);
            ASSERT_LE(w.first(i) + w.count(i), c.source);
            ASSERT_LE(w.count(i), w.maxCount());
            double sum = 0.0;
            for (int32_t k = 0; k < w.count(i); ++k)
                sum += w.weights(i)[k];
            ASSERT_NEAR(sum, 1.0, 1e-6) << "pixel " << i;
            // Mirror image: pixel i and pixel D - 1 - i use reversed weights.
            const int32_t j = c.destination - 1 - i;
            ASSERT_EQ(w.count(j), w.count(i));
            ASSERT_EQ(w.first(j), c.source - w.first(i) - w.count(i));
            for (int32_t k = 0; k < w.count(i); ++k)
                ASSERT_NEAR(w.weights(j)[w.count(i) - 1 - k], w.weights(i)[k], 1e-6);
        }
    }
}

TEST(ResampleWeights, CentreAlignedMappingAndWideningOnReduction)
{
    // 2 -> 4: output 1 is centred at source 0.25; its taps reach 2.5 pixels each way, all
    // but one clamped onto the two source pixels.
    const ResampleWeights up(2, 4);
    EXPECT_EQ(up.first(1), 0);
    EXPECT_EQ(up.count(1), 2);
    const double onZero = mksFilter(-0.25) + mksFilter(-1.25) + mksFilter(-2.25);
    const double onOne = mksFilter(0.75) + mksFilter(1.75);
    EXPECT_NEAR(up.weights(1)[0], onZero / (onZero + onOne), 1e-6);

    // 12 -> 4: the kernel is three times wider; output 1 is centred at source 4 and reaches
    // 7.5 pixels each way (the ends of the support are exactly zero and left out).
    const ResampleWeights down(12, 4);
    EXPECT_EQ(down.first(1), 0);
    EXPECT_EQ(down.count(1), 12);
    double total = 0.0;
    for (int k = -3; k <= 11; ++k)
        total += mksFilter((k - 4) / 3.0);
    EXPECT_NEAR(down.weights(1)[4], mksFilter(0.0) / total, 1e-6);

    // Equal sizes pass straight through.
    const ResampleWeights same(9, 9);
    for (int32_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(same.first(i), i);
        EXPECT_EQ(same.count(i), 1);
        EXPECT_EQ(same.weights(i)[0], 1.0f);
    }

    const ResampleWeights none(0, 5);
    EXPECT_EQ(none.destinationSize(), 0);
}
