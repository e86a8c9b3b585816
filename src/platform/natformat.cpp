/*
 * Formats a float by rounding its decimal digit string character by character, not by arithmetic
 * on the value. formatNat cuts or pads the digits to an integer scaled by 10^decimals, then splits
 * that string at the separator and trims zeros. It takes the number of decimals, which
 * patternDecimals can read back from a pattern made by natPattern.
 */
#include "platform/natformat.h"

#include "platform/floatformat.h"

#include <algorithm>
#include <cmath>

namespace zorvane::platform {

std::string natPattern(int decimals)
{
    return "0." + std::string(static_cast<std::size_t>(std::max(decimals, 0)), '#');
}

int patternDecimals(std::string_view pattern)
{
    return static_cast<int>(std::count(pattern.begin(), pattern.end(), '#'));
}

std::string formatNat(float value, int decimals, std::string_view separator)
{
    const long double v = value;
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v < 0 ? "-INF" : "INF";
    decimals = std::max(decimals, 0);

    // exponent is the power of ten of the first digit. 2.125 at 2 decimals has exponent 0, so kept
    // is 3: "212" with a dropped 5 becomes "213", shown as 2.13.
    const auto [negative, digits, exponent] = decimalDigits(v, 18);

    // The digits that stand before the rounding point, as one integer: the value
    // scaled by 10^decimals.
    const long kept = exponent + 1 + decimals;
    const long available = static_cast<long>(digits.size());
    std::string scaled;
    // 0.09 at 0 decimals has kept -1 and gives 0, although its leading digit is 9.
    if (kept <= 0) {
        // The first dropped digit is the leading digit only when kept == 0.
        scaled = (kept == 0 && digits[0] >= '5') ? "1" : "0";
    } else if (kept >= available) {
        scaled = digits + std::string(static_cast<std::size_t>(kept - available), '0');
    } else {
        scaled = digits.substr(0, static_cast<std::size_t>(kept));
        if (digits[static_cast<std::size_t>(kept)] >= '5') {
            auto i = scaled.size();
            // Carries through trailing nines: 9.96 at 1 decimal turns "99" into "00", then "100",
            // shown as 10.
            while (i > 0 && scaled[i - 1] == '9')
                scaled[--i] = '0';
            if (i == 0)
                scaled.insert(scaled.begin(), '1');
            else
                ++scaled[i - 1];
        }
    }

    const auto fraction = static_cast<std::size_t>(decimals);
    // Guarantees a digit before the separator: "5" at 2 decimals becomes "005", shown as 0.05.
    if (scaled.size() < fraction + 1)
        scaled.insert(0, fraction + 1 - scaled.size(), '0');
    std::string integerPart = scaled.substr(0, scaled.size() - fraction);
    std::string fractionPart = scaled.substr(scaled.size() - fraction);
    while (!fractionPart.empty() && fractionPart.back() == '0')
        fractionPart.pop_back();
    integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size() - 1));

    // Tested after rounding, so -0.004 at 2 decimals shows as 0.
    const bool zero = integerPart == "0" && fractionPart.empty();
    std::string result = negative && !zero ? "-" : "";
    result += integerPart;
    if (!fractionPart.empty()) {
        result += separator;
        result += fractionPart;
    }
    return result;
}

} // namespace zorvane::platform
