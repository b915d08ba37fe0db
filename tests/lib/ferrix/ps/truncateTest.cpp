#include "ferrix/ps/truncate.h"

#include <gtest/gtest.h>

#include <limits>

TEST(truncate, DropsTheFractionAndBoundsWhatAnIntegerCannotHold)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double value;
        ferrix::core::s32 result;
    } cases[] = {{2.9, 2},
                 {-2.9, -2},
                 {0.0, 0},
                 {1e12, 2147483647},
                 {-1e12, -2147483647 - 1},
                 {inf, 2147483647},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ferrix::ps::truncate(c.value), c.result) << c.value;
    }
}
