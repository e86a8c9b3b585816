/*
 * Formats a number in two stages: decimalDigits has snprintf round it and splits the text into
 * sign, digits and exponent, then formatGeneral lays the digits out. NaN and infinity must be
 * handled before the split, whose scan runs until an 'e' that their texts lack.
 */
#include "platform/floatformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zorvane::platform {

DecimalDigits decimalDigits(long double v, int significant)
{
    // "%Le" does the decimal rounding for us: "-d.ddde+XX".
    char text[64];
    // One digit stands before the point, hence the - 1: 1234.5 to 3 digits gives "1.23e+03", so
    // "123" and 3.
    std::snprintf(text, sizeof text, "%.*Le", significant - 1, v);
    DecimalDigits result;
    const char* p = text;
    result.negative = *p == '-';
    if (result.negative)
        ++p;
    // Keeping only digits also skips the separator, whichever character the C locale uses.
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            result.digits += *p;
    }
    result.exponent = std::atoi(p + 1);
    return result;
}

std::string formatGeneral(long double v, int precision, char decimalSeparator)
{
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v < 0 ? "-INF" : "INF";
    if (v == 0)
        return "0";
    if (precision < 1)
        precision = 1;
    if (precision > 18)
        precision = 18;

    auto [negative, digits, exponent] = decimalDigits(v, precision);
    std::string out = negative ? "-" : "";
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // The exponent is the one after rounding: 999.9 to 3 digits becomes 1.00e+03, and 3 < 3 fails,
    // so the result is "1E3".
    const bool fixed = exponent < precision && std::fabs(v) >= 0.00001L;
    if (!fixed) {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }

    if (exponent < 0) {
        out += '0';
        out += decimalSeparator;
        // For 0.00125 the exponent is -3, which puts two zeros before "125".
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const auto intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
        out += digits;
        // Restores zeros dropped above: 1200 arrives as "12" with exponent 3 and needs two.
        out.append(intDigits - digits.size(), '0');
    } else {
        out.append(digits, 0, intDigits);
        out += decimalSeparator;
        out.append(digits, intDigits);
    }
    return out;
}

} // namespace zorvane::platform
