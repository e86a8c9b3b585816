/*
 * Runs strToInt over a table of texts, each paired with the value it must give or with nullopt
 * where it must be refused. A refusal must also carry a message that quotes the whole text.
 */
#include "platform/integer.h"

#include <gtest/gtest.h>

#include <optional>

namespace zorvane::platform {
namespace {

struct Case {
    std::string_view text;
    std::optional<std::int32_t> value; // nullopt: invalid
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << "'" << c.text << "'";
}

class StrToInt : public ::testing::TestWithParam<Case> {};

TEST_P(StrToInt, AcceptsExactlyTheIntegerSyntax)
{
    const Case& c = GetParam();
    const IntResult r = strToInt(c.text);
    if (c.value) {
        ASSERT_TRUE(r.ok) << "'" << c.text << "': " << r.message;
        EXPECT_EQ(r.value, *c.value);
    } else {
        ASSERT_FALSE(r.ok) << "'" << c.text << "' gave " << r.value;
        EXPECT_EQ(r.message, "'" + std::string(c.text) + "' is not a valid integer value");
    }
}

// Decimal numbers must fit a signed 32-bit integer, but hexadecimal takes any 32-bit pattern:
// $80000000 is INT32_MIN, while 2147483648 is refused. A minus sign negates the pattern within 32
// bits, so -$FFFFFFFF is 1 and -$80000000 stays INT32_MIN. Leading zeros do not use up digits, and
// blanks may stand only before the sign. The "5\0" case passes its length, because otherwise the
// view would stop at the zero byte and hold a valid 5.
INSTANTIATE_TEST_SUITE_P(Table, StrToInt, ::testing::Values(
    // decimal
    Case{"0", 0}, Case{"150", 150}, Case{"-10", -10}, Case{"+7", 7}, Case{"007", 7},
    Case{"   42", 42}, Case{"  -42", -42},
    Case{"2147483647", 2147483647}, Case{"-2147483648", INT32_MIN},
    Case{"000000000000002147483647", 2147483647},
    Case{"2147483648", std::nullopt}, Case{"-2147483649", std::nullopt}, Case{"+2147483648", std::nullopt},
    Case{"99999999999999999999999", std::nullopt},
    // hexadecimal, every prefix, 32-bit patterns, "-" negating the pattern
    Case{"$FF", 255}, Case{"$ff", 255}, Case{"x10", 16}, Case{"X10", 16}, Case{"0x1A", 26}, Case{"0X1a", 26},
    Case{"$FFFFFFFF", -1}, Case{"$80000000", INT32_MIN}, Case{"$7FFFFFFF", INT32_MAX},
    Case{"-$1", -1}, Case{"-$FFFFFFFF", 1}, Case{"-$80000000", INT32_MIN}, Case{"+$10", 16},
    Case{"$000000000FF", 255}, Case{"  0x0", 0},
    Case{"$100000000", std::nullopt}, Case{"$G", std::nullopt}, Case{"0x", std::nullopt}, Case{"$", std::nullopt},
    Case{"x", std::nullopt}, Case{"00x1", std::nullopt}, Case{"$$1", std::nullopt}, Case{"0x$1", std::nullopt},
    // blanks, signs, stray bytes
    Case{"", std::nullopt}, Case{"   ", std::nullopt}, Case{"-", std::nullopt}, Case{"+", std::nullopt},
    Case{"12 ", std::nullopt}, Case{"- 5", std::nullopt}, Case{"\t5", std::nullopt}, Case{"+-5", std::nullopt},
    Case{"--5", std::nullopt}, Case{"1e3", std::nullopt}, Case{"1.0", std::nullopt}, Case{"1,000", std::nullopt},
    Case{"//End ", std::nullopt}, Case{std::string_view("5\0", 2), std::nullopt}, Case{"FF", std::nullopt}));

} // namespace
} // namespace zorvane::platform
