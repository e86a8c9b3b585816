/*
 * Converts a line to a 32-bit integer from left to right: blanks, one sign, a base prefix, then
 * digits to the end. The range is checked last, by rules that differ between hexadecimal and
 * decimal. Each failure returns a message quoting the whole line.
 */
#include "platform/integer.h"

namespace zorvane::platform {

namespace {

int hexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

IntResult invalid(std::string_view line)
{
    IntResult r;
    r.message.reserve(line.size() + 34);
    r.message += '\'';
    r.message += line;
    r.message += "' is not a valid integer value";
    return r;
}

} // namespace

IntResult strToInt(std::string_view line)
{
    std::size_t pos = 0;
    // Only leading spaces are skipped; a tab or a trailing space is refused later as a non-digit.
    while (pos < line.size() && line[pos] == ' ')
        ++pos;

    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
        negative = line[pos] == '-';
        ++pos;
    }

    int base = 10;
    // "$1F", "x1F" and "0x1F" all give 31, while a lone "0" has no second character to test and
    // stays decimal.
    if (pos < line.size() && (line[pos] == '$' || line[pos] == 'x' || line[pos] == 'X')) {
        base = 16;
        ++pos;
    } else if (pos + 1 < line.size() && line[pos] == '0' && (line[pos + 1] == 'x' || line[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }

    if (pos == line.size())
        return invalid(line); // nothing, blanks only, or a sign or prefix without digits

    // Accumulate in 64 bits and stop growing once past any acceptable magnitude, so
    // any number of (leading-zero) digits is handled without overflow.
    constexpr std::uint64_t kCap = 0x1'0000'0000ULL;
    std::uint64_t magnitude = 0;
    for (; pos < line.size(); ++pos) {
        const int digit = base == 16 ? hexDigit(line[pos]) : (line[pos] >= '0' && line[pos] <= '9' ? line[pos] - '0' : -1);
        if (digit < 0)
            return invalid(line);
        // The largest step, (2^32 + 1) * 16 + 15, fits easily in 64 bits. A capped value exceeds
        // the cap again after every further digit, so it cannot slip back into range.
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (magnitude > kCap)
            magnitude = kCap + 1;
    }

    IntResult r;
    r.ok = true;
    if (base == 16) {
        if (magnitude > 0xFFFF'FFFFULL)
            return invalid(line);
        // Hexadecimal digits are taken as a bit pattern: "$FFFFFFFF" is -1, and "-$FFFFFFFF" is 1
        // because the unsigned negation wraps.
        const auto pattern = static_cast<std::uint32_t>(magnitude);
        r.value = static_cast<std::int32_t>(negative ? 0U - pattern : pattern);
    } else {
        // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
        const std::uint64_t limit = negative ? 0x8000'0000ULL : 0x7FFF'FFFFULL;
        if (magnitude > limit)
            return invalid(line);
        // Negated in 64 bits, since a magnitude of 2^31 has no positive int32 form.
        r.value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude));
    }
    return r;
}

} // namespace zorvane::platform
