/*
 * Reads typed text as a step with std::from_chars, which ignores the locale, and refuses anything
 * unusable.
 */
#include "session/equipotentialstep.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace zorvane::session {

std::optional<double> parseEquipotentialStep(std::string_view text, bool commaToo)
{
    std::string number(text);
    if (commaToo)
        std::replace(number.begin(), number.end(), ',', '.');
    double step = 0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto [end, ec] = std::from_chars(first, last, step);
    // from_chars accepts "inf" and "nan" and stops quietly at trailing text, as in "5x", so both
    // are tested here.
    if (number.empty() || ec != std::errc{} || end != last || !std::isfinite(step) || step <= 0)
        return std::nullopt;
    return step;
}

} // namespace zorvane::session
