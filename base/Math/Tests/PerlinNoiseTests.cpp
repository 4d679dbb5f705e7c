#include "base/Math/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PerlinNoise2D, MatchesImprovedNoiseInThePlaneZEqualsZero)
{
    // Values of the three-dimensional improved noise at z = 0, from an independent evaluation
    // of the full three-dimensional form (double precision).
    struct Case
    {
        float x, y;
        double expected;
    } cases[] = {{0.5f, 0.5f, -0.25},
                 {3.25f, 1.75f, 0.062473297119140625},
                 {10.3f, 200.6f, -0.2551919424},
                 {300.7f, 5.2f, -0.15970528768}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(PerlinNoise2D(c.x, c.y), c.expected, 2e-5) << c.x << ", " << c.y;
        // The signs of the inputs are dropped.
        EXPECT_EQ(PerlinNoise2D(-c.x, c.y), PerlinNoise2D(c.x, c.y));
        EXPECT_EQ(PerlinNoise2D(c.x, -c.y), PerlinNoise2D(c.x, c.y));
    }
    for (float x : {0.0f, 1.0f, 7.0f, 255.0f, 256.0f, 1000.0f})
        for (float y : {0.0f, 3.0f, 129.0f})
            EXPECT_EQ(PerlinNoise2D(x, y), 0.0f) << x << ", " << y;
    // Cells repeat every 256 units; inputs without a cell answer the lattice value.
    EXPECT_EQ(PerlinNoise2D(3.25f, 1.75f), PerlinNoise2D(259.25f, 1.75f));
    EXPECT_EQ(PerlinNoise2D(std::numeric_limits<float>::quiet_NaN(), 1.5f), 0.0f);
    EXPECT_EQ(PerlinNoise2D(1.5f, std::numeric_limits<float>::infinity()), 0.0f);
}
