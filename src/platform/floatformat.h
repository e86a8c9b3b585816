#pragma once

#include <string>

namespace zorvane::platform {

// A finite value's first `significant` decimal digits (1..18), correctly rounded,
// with the decimal exponent of the first: 0.0125 to 2 digits is {false, "13", -2}.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};
DecimalDigits decimalDigits(long double v, int significant);

// The general float format: the value rounded to `precision` significant digits,
// trailing zeros dropped. Plain fixed-point notation ("-12", "0.5") while the integer
// part has at most `precision` digits and |v| >= 0.00001; otherwise scientific with an
// unsigned-unless-negative, unpadded exponent ("1.5E20", "1E-10"). The decimal
// separator is passed in, never taken from process-wide state.
std::string formatGeneral(long double v, int precision = 15, char decimalSeparator = '.');

} // namespace zorvane::platform
