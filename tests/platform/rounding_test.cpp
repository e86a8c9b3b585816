#include "platform/rounding.h"

#include <gtest/gtest.h>

namespace zorvane::platform {
namespace {

TEST(Rounding, RoundGoesToNearestWithTiesToEven)
{
    // A tie goes to the even neighbour: 25.5 goes up to 26, but 24.5 goes down to 24.
    EXPECT_EQ(roundToInt64(25.5L), 26);
    EXPECT_EQ(roundToInt64(24.5L), 24);
    EXPECT_EQ(roundToInt64(0.5L), 0);
    EXPECT_EQ(roundToInt64(-2.5L), -2);
    EXPECT_EQ(roundToInt64(-2.6L), -3);
    EXPECT_EQ(roundToInt64(1230.77L), 1231);
}

TEST(Rounding, TruncateGoesTowardZero)
{
    EXPECT_EQ(truncToInt64(2.99L), 2);
    EXPECT_EQ(truncToInt64(-2.99L), -2);
    EXPECT_EQ(truncToInt64(-0.5L), 0);
}

TEST(Rounding, BeyondSixtyFourBitsSaturates)
{
    EXPECT_EQ(roundToInt64(1e30L), INT64_MAX);
    EXPECT_EQ(roundToInt64(-1e30L), INT64_MIN);
    // 2^63 is one more than INT64_MAX and is clamped, while -2^63 is exactly INT64_MIN.
    EXPECT_EQ(truncToInt64(9223372036854775808.0L), INT64_MAX);
    EXPECT_EQ(truncToInt64(-9223372036854775808.0L), INT64_MIN);
    EXPECT_EQ(roundToInt64(std::numeric_limits<long double>::infinity()), INT64_MAX);
    EXPECT_EQ(roundToInt64(std::numeric_limits<long double>::quiet_NaN()), 0);
}

TEST(Rounding, ADoubleGivesWhatLongDoubleGives)
{
    const double cases[] = {0.0, -0.0, 2.99, -2.99, 254.99999999999997, 0x1p62, -0x1p63, 0x1p63, -0x1p64, 1e300,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), std::nextafter(0x1p63, 0.0),
                            // ties, the halves either side of them, and a double just below 2^63 that rounds up
                            0.5, 1.5, 2.5, -2.5, std::nextafter(0.5, 0.0), std::nextafter(2.5, 3.0), 0x1p52 + 1.0,
                            std::nextafter(-0x1p63, 0.0)};
    for (const double v : cases) {
        EXPECT_EQ(truncToInt64(v), truncToInt64(static_cast<long double>(v))) << v;
        EXPECT_EQ(roundToInt64(v), roundToInt64(static_cast<long double>(v))) << v;
    }
}

TEST(Rounding, Low32BitsAreTwosComplement)
{
    EXPECT_EQ(low32(1231), 1231);
    EXPECT_EQ(low32(-5), -5);
    EXPECT_EQ(low32(0x1'0000'0005LL), 5);
    EXPECT_EQ(low32(0x8000'0000LL), INT32_MIN);
    // 200000000000 less 46 * 2^32 leaves 2431504384, which is above INT32_MAX and so reads as
    // -1863462912.
    EXPECT_EQ(low32(200000000000LL), -1863462912);
    EXPECT_EQ(low32(INT64_MAX), -1);
}

} // namespace
} // namespace zorvane::platform
