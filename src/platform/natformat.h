#pragma once

#include <string>
#include <string_view>

namespace zorvane::platform {

// The readout's magnitude pattern: "0." followed by `decimals` characters "#".
std::string natPattern(int decimals);

// The number of "#" in such a pattern: the decimals it shows.
int patternDecimals(std::string_view pattern);

// A magnitude as the pattern "0.##..." shows it: the value widened to long double and
// taken to 18 significant decimal digits (correctly rounded), then rounded at the
// `decimals`-th decimal with a first dropped digit of 5 or more rounding up (halves
// away from zero, unlike the program's usual ties-to-even). At least one digit before
// the separator, the whole integer part, no thousands separators; trailing zeros
// after the separator are dropped, and the separator too when nothing follows it. A
// result of zero has no sign. NaN and infinities show as "NAN", "INF", "-INF".
// The separator is passed in, never taken from process-wide state.
std::string formatNat(float value, int decimals, std::string_view separator);

} // namespace zorvane::platform
