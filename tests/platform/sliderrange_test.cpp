/*
 * Pins how a range reacts to values outside it: a maximum below the minimum is ignored, while a
 * position beyond either end is moved to the nearest bound.
 */
#include "platform/sliderrange.h"

#include <gtest/gtest.h>

namespace zorvane::platform {
namespace {

TEST(SliderRange, MaximumBelowMinimumIsIgnored)
{
    SliderRange s(1, 1000, 700);
    EXPECT_FALSE(s.setMaximum(-5));
    EXPECT_EQ(s.maximum(), 1000);
    EXPECT_EQ(s.position(), 700);
    EXPECT_FALSE(s.setMaximum(0));
    EXPECT_EQ(s.maximum(), 1000);
    // The minimum itself is a valid maximum.
    EXPECT_TRUE(s.setMaximum(1));
    EXPECT_EQ(s.maximum(), 1);
    EXPECT_EQ(s.position(), 1);
}

TEST(SliderRange, PositionAboveANewMaximumIsLowered)
{
    SliderRange s(0, 10000, 5000);
    EXPECT_TRUE(s.setMaximum(1231));
    EXPECT_EQ(s.position(), 1231);
    // Raising the maximum moves nothing, so the result is false, and the position stays at 1231
    // instead of going back to the earlier 5000.
    EXPECT_FALSE(s.setMaximum(640000));
    EXPECT_EQ(s.position(), 1231);
}

TEST(SliderRange, PositionStaysInRangeAndReportsChange)
{
    SliderRange s(1, 500, 1);
    EXPECT_TRUE(s.setPosition(600));
    EXPECT_EQ(s.position(), 500);
    EXPECT_FALSE(s.setPosition(500));
    EXPECT_TRUE(s.setPosition(-3));
    EXPECT_EQ(s.position(), 1);
}

} // namespace
} // namespace zorvane::platform
