#include "platform/natformat.h"

#include <gtest/gtest.h>

#include <limits>

namespace zorvane::platform {
namespace {

TEST(NatPattern, HasOneHashPerDecimal)
{
    EXPECT_EQ(natPattern(0), "0.");
    EXPECT_EQ(natPattern(5), "0.#####");
    EXPECT_EQ(patternDecimals(natPattern(9)), 9);
    EXPECT_EQ(patternDecimals("0."), 0);
}

TEST(FormatNat, RoundsHalvesAwayFromZeroAndDropsTrailingZeros)
{
    struct Case {
        float value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {2.5f, 2, "2.5"},
        {3.0f, 2, "3"},
        {0.125f, 2, "0.13"},   // ties to even would give 0.12
        {2.5f, 0, "3"},        // ties to even would give 2
        {0.5f, 0, "1"},
        {1.5f, 0, "2"},
        {0.375f, 2, "0.38"},
        {0.0625f, 3, "0.063"},
        {0.125f, 5, "0.125"},
        {0.0f, 5, "0"},
        {0.004f, 2, "0"},      // rounds to zero: no separator
        {0.006f, 2, "0.01"},   // the first dropped digit is the leading one
        {0.0006f, 2, "0"},
        {9.9999f, 2, "10"},    // a carry through every digit
        {99.996f, 2, "100"},
        {10.0002527f, 5, "10.00025"},
        {7.14060443e-05f, 5, "0.00007"},
        {7.14060443e-05f, 9, "0.000071406"},
        {123456792.0f, 0, "123456792"},
        {123456792.0f, 3, "123456792"},
        {1180591620717411303424.0f, 2, "1180591620717411300000"}, // 2^70: the whole integer part
        {-2.5f, 0, "-3"},
        {-0.001f, 2, "0"},     // a zero result has no sign
        {1.0f / 3.0f, 9, "0.333333343"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNat(c.value, c.decimals, "."), c.expected) << c.value << " with " << c.decimals;
}

TEST(FormatNat, WorksFromEighteenSignificantDigitsOfTheExactValue)
{
    // 16777217 is not a float: the value is 16777216, and past the float's own
    // digits the expansion is exact zeros, not noise of a double conversion.
    EXPECT_EQ(formatNat(16777217.0f, 2, "."), "16777216");
    // 0.1f is 0.100000001490116119384765625: 18 digits give 0.100000001490116119.
    EXPECT_EQ(formatNat(0.1f, 9, "."), "0.100000001");
    EXPECT_EQ(formatNat(0.1f, 17, "."), "0.10000000149011612");
    EXPECT_EQ(formatNat(0.1f, 9, ","), "0,100000001");
}

TEST(FormatNat, UsesTheGivenSeparatorWhateverItsLength)
{
    EXPECT_EQ(formatNat(2.5f, 2, ","), "2,5");
    EXPECT_EQ(formatNat(2.5f, 2, "\xd9\xab"), "2\xd9\xab" "5"); // the Arabic decimal separator
}

TEST(FormatNat, NonFiniteValues)
{
    EXPECT_EQ(formatNat(std::numeric_limits<float>::infinity(), 2, "."), "INF");
    EXPECT_EQ(formatNat(-std::numeric_limits<float>::infinity(), 2, "."), "-INF");
    EXPECT_EQ(formatNat(std::numeric_limits<float>::quiet_NaN(), 2, "."), "NAN");
}

} // namespace
} // namespace zorvane::platform
