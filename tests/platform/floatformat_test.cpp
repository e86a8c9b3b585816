/*
 * Checks the text formatGeneral gives for whole numbers, fractions and values that need an
 * exponent, with the default settings and once with an explicit digit count and separator.
 */
#include "platform/floatformat.h"

#include <gtest/gtest.h>

namespace zorvane::platform {
namespace {

TEST(FormatGeneral, WholeNumbersPrintAsPlainIntegers)
{
    EXPECT_EQ(formatGeneral(10.0f), "10");
    EXPECT_EQ(formatGeneral(-10.0f), "-10");
    EXPECT_EQ(formatGeneral(0.0f), "0");
    // Strengths beyond 2^24 are listed as their float32 value.
    EXPECT_EQ(formatGeneral(static_cast<float>(16777217)), "16777216");
    // 2147483647 has no float of its own and rounds up to 2^31, hence the final 8.
    EXPECT_EQ(formatGeneral(static_cast<float>(2147483647)), "2147483648");
    EXPECT_EQ(formatGeneral(static_cast<float>(-2147483647 - 1)), "-2147483648");
    EXPECT_EQ(formatGeneral(100000000000000.0L), "100000000000000");
}

TEST(FormatGeneral, FractionsAndScientificForm)
{
    EXPECT_EQ(formatGeneral(0.5L), "0.5");
    EXPECT_EQ(formatGeneral(-2.25L), "-2.25");
    // The plain form still holds at 0.00001, while -2.5e-6 below takes an exponent; at the large
    // end the change comes between 1e14 and 1e15.
    EXPECT_EQ(formatGeneral(0.00001L), "0.00001");
    EXPECT_EQ(formatGeneral(1.0L / 3), "0.333333333333333");
    EXPECT_EQ(formatGeneral(1e15L), "1E15");
    EXPECT_EQ(formatGeneral(1.5e20L), "1.5E20");
    EXPECT_EQ(formatGeneral(1e-10L), "1E-10");
    EXPECT_EQ(formatGeneral(-2.5e-6L), "-2.5E-6");
    // Rounding to 15 digits can carry into a 16th integer digit.
    EXPECT_EQ(formatGeneral(999999999999999.9L), "1E15");
    EXPECT_EQ(formatGeneral(2.5L, 15, ','), "2,5");
}

} // namespace
} // namespace zorvane::platform
