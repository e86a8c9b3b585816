#include "session/equipotentialstep.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <version>

namespace zorvane::session {

std::optional<double> parseEquipotentialStep(std::string_view text, bool commaToo)
{
    std::string number(text);
    if (commaToo)
        std::replace(number.begin(), number.end(), ',', '.');
    double step = 0;
    const char* first = number.data();
    const char* last = first + number.size();
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::from_chars(first, last, step);
    const bool read = ec == std::errc{} && end == last;
#else
    // A standard library without from_chars for doubles (the WebAssembly build's,
    // whose strtod knows only the C locale): strtod, held to from_chars' syntax (no
    // leading blanks, no "+", no hexadecimal).
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    bool read = digits != last && (std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.' ||
                                   std::tolower(static_cast<unsigned char>(*digits)) == 'i' ||
                                   std::tolower(static_cast<unsigned char>(*digits)) == 'n');
    if (read && digits + 1 < last && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        read = false;
    if (read) {
        errno = 0;
        char* end = nullptr;
        step = std::strtod(first, &end);
        read = end == last && errno != ERANGE;
    }
#endif
    if (number.empty() || !read || !std::isfinite(step) || step <= 0)
        return std::nullopt;
    return step;
}

} // namespace zorvane::session
