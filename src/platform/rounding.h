#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace zorvane::platform {

// Conversions of floating-point results to integers, as the program relies on them:
// round is to nearest with ties to even, truncate is toward zero; both give a 64-bit
// integer. Values beyond the 64-bit range saturate to its limits and NaN gives 0, so
// no conversion is undefined behaviour.

namespace detail {
inline std::int64_t saturatingInt64(long double whole)
{
    constexpr long double kTwo63 = 9223372036854775808.0L;
    if (std::isnan(whole))
        return 0;
    if (whole >= kTwo63)
        return std::numeric_limits<std::int64_t>::max();
    if (whole < -kTwo63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}
} // namespace detail

inline std::int64_t roundToInt64(long double v)
{
    // nearbyint follows the current rounding mode, which is to nearest, ties to even.
    return detail::saturatingInt64(std::nearbyint(v));
}

inline std::int64_t truncToInt64(long double v)
{
    return detail::saturatingInt64(std::trunc(v));
}

// The same for a double, without leaving double precision where the plain
// conversion already truncates exactly: the field image takes three per pixel.
inline std::int64_t truncToInt64(double v)
{
    if (v > -9223372036854775808.0 && v < 9223372036854775808.0)
        return static_cast<std::int64_t>(v);
    return truncToInt64(static_cast<long double>(v)); // beyond the range, or NaN
}

// A double rounds to the same whole number in double as in long double, and in
// WebAssembly long double is done in software: the threads take two per stroke.
inline std::int64_t roundToInt64(double v)
{
    const double whole = std::nearbyint(v);
    if (whole > -9223372036854775808.0 && whole < 9223372036854775808.0)
        return static_cast<std::int64_t>(whole);
    return roundToInt64(static_cast<long double>(whole)); // beyond the range, or NaN
}

// Where a 64-bit result goes into an int32 (a slider range, a pixel channel), its low
// 32 bits are used, read as two's complement.
inline std::int32_t low32(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

} // namespace zorvane::platform
